// The app's command line: the player's flags and the tools' flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rabbit {

struct AppOptions {
  bool headless = false;
  std::optional<long> frames;         // run this many frames, then exit
  std::string dataDir;                // the user's data folder; empty: the default one
  std::string settingsFile;           // the leaderboard client's settings
  std::optional<std::uint32_t> seed;  // replays the same roads (tests and tools only)
  std::string screenshot;             // PNG of the last frame
  bool autoplay = false;
  int autoplayFailAt = 0;  // the level on which the bot steps into the water; 0: never
};

enum class ParseOutcome { Run, Help, Error };

// On Error, `error` says what was wrong in one line.
ParseOutcome ParseOptions(int argc, const char* const* argv, AppOptions& options,
                          std::string& error);
const char* UsageText();

}  // namespace rabbit
