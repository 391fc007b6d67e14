// How long a level's road takes, in game seconds from the moment its road is searched: its
// tiles rise one by one, the whole road stands a moment, then control is handed over and the
// inner tiles sink one by one while the rabbit may already hop. The map's routines wait
// exactly these times, and a replay of a run checks its moves against them.
#pragma once

#include <array>

namespace rabbit::rules {

// From the search to the first new tile.
inline constexpr float kFirstTileDelay = 0.3f;
// The paint delay between tiles, for each band of ten levels from level 1; the last band holds
// from level 50 on.
inline constexpr std::array<float, 6> kPaintMapDelays{0.4f, 0.36f, 0.32f, 0.28f, 0.24f, 0.2f};
// From the last tile's paint delay to control.
inline constexpr float kGeneratedDelay = 0.5f;
// Between two inner tiles starting to sink.
inline constexpr float kHideMapDelay = 0.2f;
// One hop; also the least spacing of two moves taken from the keyboard queue.
inline constexpr float kHopSeconds = 0.4f;

float PaintMapDelay(int level);

struct LevelTimes {
  double rise = 0;   // first tile delay and one paint delay per tile after the start tile
  double stand = 0;  // the whole road standing before control is handed over
  double sink = 0;   // from control until the last inner tile has started sinking
  double hop = 0;

  // The first moment a move can be made, from the search.
  double playFrom() const { return rise + stand; }
};

LevelTimes TimesOfLevel(int level);

}  // namespace rabbit::rules
