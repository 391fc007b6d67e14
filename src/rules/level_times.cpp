#include "rules/level_times.h"

#include <algorithm>
#include <cstddef>

#include "rules/road.h"

namespace rabbit::rules {

float PaintMapDelay(int level) {
  const int band = std::clamp(level / 10, 0, static_cast<int>(kPaintMapDelays.size()) - 1);
  return kPaintMapDelays[static_cast<std::size_t>(band)];
}

LevelTimes TimesOfLevel(int level) {
  const int moves = PathDistance(level);
  LevelTimes times;
  // Summed as the routines wait: one float wait after another.
  times.rise = static_cast<double>(kFirstTileDelay) +
               static_cast<double>(PaintMapDelay(level)) * static_cast<double>(moves);
  times.stand = kGeneratedDelay;
  // The inner tiles: every cell but the start and the end.
  times.sink = static_cast<double>(kHideMapDelay) * static_cast<double>(std::max(moves - 1, 0));
  times.hop = kHopSeconds;
  return times;
}

}  // namespace rabbit::rules
