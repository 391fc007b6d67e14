/*
 * Turns the command line into an AppOptions, one flag at a time from left to right, and stops at
 * the first mistake with a one-line reason. Small parsers check each number, size and scale
 * against its range and write their result only on success. Limits that depend on several flags
 * together are checked after the last flag, so the order of the flags does not matter to them.
 */
#include "app/app_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace rabbit {
namespace {

constexpr long kSmallestSide = 16;
constexpr long kLargestSide = 8192;
constexpr float kSmallestScale = 0.5f;
constexpr float kLargestScale = 4;
// What one frame may hold: a 1170×2532 phone is 3 million pixels.
constexpr float kLargestFramePixels = 16384.0f * 16384.0f;

// The whole text must be one decimal number in [min, max]; on failure out keeps its old value.
// "12" passes, while "12x" fails because end stops at the x, and "abc" fails because end never
// leaves the start.
bool ParseLong(const char* text, long min, long max, long& out) {
  if (!text || !*text) return false;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

// "390x844": two whole numbers of points, each from kSmallestSide to kLargestSide.
bool ParseSize(const char* text, int& width, int& height) {
  // The text splits at its first x, so "390x844" gives "390" and "844", while "390x844x2" fails on
  // its second part, "844x2".
  const char* cross = text ? std::strchr(text, 'x') : nullptr;
  if (!cross) return false;
  const std::string wide(text, cross);
  long w = 0;
  long h = 0;
  // Both sides are parsed into locals first, so a bad height never leaves a new width beside an
  // old height.
  if (!ParseLong(wide.c_str(), kSmallestSide, kLargestSide, w) ||
      !ParseLong(cross + 1, kSmallestSide, kLargestSide, h)) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool ParseScale(const char* text, float& scale) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // The range test is written as a negated "inside" because strtof also reads "nan", and each
  // comparison with NaN is false: testing for "below or above" would let it through.
  if (errno != 0 || *end != '\0' || !(value >= kSmallestScale && value <= kLargestScale)) {
    return false;
  }
  scale = value;
  return true;
}

}  // namespace

const char* UsageText() {
  return "Usage: rabbit-road [options]\n"
         "  --headless             draw offscreen, no window\n"
         "  --frames N             play N frames, then exit\n"
         "  --data-dir DIR         keep preferences in DIR\n"
         "  --settings FILE        the leaderboard client's settings (JSON)\n"
         "  --screenshot FILE      write the last frame to FILE as PNG\n"
         "  --run-record FILE      write the last run's record to FILE at the end\n"
         "  --watch FILE           play the run recorded in FILE, then exit\n"
         "  --size WxH             the screen in points (default 390x844)\n"
         "  --scale S              device pixels per point when headless, 0.5 to 4 (default 1;\n"
         "                         a window takes its screen's own)\n"
         "  --autoplay             let the bot play along the road\n"
         "  --autoplay-fail-at N   the bot steps into the water on level N (implies --autoplay)\n"
         "  --seed N               seed the runs' roads (N, N+1, ...) and looks (tests, tools)\n"
         "  --help                 show this text\n";
}

// Fields are written as their flags are read, so after Error or Help the options may hold part of
// the command line. A flag given twice keeps its last value.
ParseOutcome ParseOptions(int argc, const char* const* argv, AppOptions& options,
                          std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Only a look ahead: the value counts as used once a branch steps i past it. Without that step
    // the loop would read the value as the next flag.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Checks that a value exists but leaves i alone, so callers that parse the value themselves
    // must advance i.
    auto needValue = [&](const char* what) {
      if (value) return true;
      error = flag + " needs " + what;
      return false;
    };
    // The flag's value as a whole number in [min, max], taken off the command line.
    auto takeNumber = [&](const char* what, long min, long max,
                          const char* range) -> std::optional<long> {
      if (!needValue(what)) return std::nullopt;
      long number = 0;
      if (!ParseLong(value, min, max, number)) {
        error = flag + " needs " + range + ", not '" + value + "'";
        return std::nullopt;
      }
      ++i;
      return number;
    };
    // Help ends the parsing at once: a mistake before it is still reported as an error, one after
    // it is never reached.
    if (flag == "--help" || flag == "-h") {
      return ParseOutcome::Help;
    } else if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--autoplay") {
      options.autoplay = true;
    } else if (flag == "--frames") {
      const auto frames = takeNumber("a number of frames", 1, 100000000L, "a whole number from 1");
      if (!frames) return ParseOutcome::Error;
      options.frames = *frames;
    } else if (flag == "--autoplay-fail-at") {
      // The level starts from 1 because 0 in autoplayFailAt means never; the upper limit keeps the
      // cast to int exact.
      const auto level = takeNumber("a level", 1, 1000000L, "a level from 1");
      if (!level) return ParseOutcome::Error;
      options.autoplay = true;
      options.autoplayFailAt = static_cast<int>(*level);
    } else if (flag == "--seed") {
      // The range is exactly that of 32 unsigned bits, so the cast below loses nothing.
      const auto seed =
          takeNumber("a number", 0, 4294967295L, "a whole number from 0 to 4294967295");
      if (!seed) return ParseOutcome::Error;
      options.seed = static_cast<std::uint32_t>(*seed);
    } else if (flag == "--size") {
      if (!needValue("a size")) return ParseOutcome::Error;
      if (!ParseSize(value, options.width, options.height)) {
        error = flag + " needs WxH in points, each from 16 to 8192, not '" + value + "'";
        return ParseOutcome::Error;
      }
      ++i;
    } else if (flag == "--scale") {
      if (!needValue("a scale")) return ParseOutcome::Error;
      if (!ParseScale(value, options.scale)) {
        error = flag + " needs a number from 0.5 to 4, not '" + value + "'";
        return ParseOutcome::Error;
      }
      ++i;
    } else if (flag == "--data-dir" || flag == "--settings" || flag == "--screenshot" ||
               flag == "--run-record" || flag == "--watch") {
      if (!needValue("a path")) return ParseOutcome::Error;
      if (!*value) {
        error = flag + " needs a path, not an empty text";
        return ParseOutcome::Error;
      }
      // The screenshot is what remains when no other name matches. A new path flag has to join
      // both the condition above and this chain, or its value would land in the screenshot's
      // field.
      std::string& target = flag == "--data-dir"     ? options.dataDir
                            : flag == "--settings"   ? options.settingsFile
                            : flag == "--run-record" ? options.runRecordFile
                            : flag == "--watch"      ? options.watchFile
                                                     : options.screenshot;
      target = value;
      ++i;
    } else {
      error = "unknown option '" + flag + "'";
      return ParseOutcome::Error;
    }
  }
  // The scale counts once for each side. 8192x8192 at scale 2 is 16384 by 16384, exactly the limit
  // and still allowed; at scale 4 it is refused, though each flag is valid alone.
  const float pixels = static_cast<float>(options.width) * options.scale *
                       static_cast<float>(options.height) * options.scale;
  if (pixels > kLargestFramePixels) {
    error = "--size times --scale makes a frame too big to draw";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Run;
}

}  // namespace rabbit
