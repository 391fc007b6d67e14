// The app's command line: the player's flags and the tools' flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/game_setup.h"

namespace rabbit {

struct AppOptions {
  bool headless = false;
  std::optional<long> frames;         // run this many frames, then exit
  std::string dataDir;                // the user's data folder; empty: the default one
  std::string settingsFile;           // the leaderboard client's settings
  std::optional<std::uint32_t> seed;  // replays the same roads (tests and tools only)
  std::string screenshot;             // PNG of the last frame
  std::string runRecordFile;          // the last run's record, written at the end
  std::string watchFile;              // a run record to play back in the "Game" scene
  // The screen in points (a window's size, or the headless frame's before --scale), and the
  // device pixels per point of a headless frame: 390x844 at 3 is a phone's 1170×2532 pixels.
  int width = static_cast<int>(kReferenceScreen.x);
  int height = static_cast<int>(kReferenceScreen.y);
  float scale = 1;
  bool autoplay = false;
  int autoplayFailAt = 0;  // the level on which the bot steps into the water; 0: never
};

enum class ParseOutcome { Run, Help, Error };

// On Error, `error` says what was wrong in one line.
ParseOutcome ParseOptions(int argc, const char* const* argv, AppOptions& options,
                          std::string& error);
const char* UsageText();

}  // namespace rabbit
