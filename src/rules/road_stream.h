// The random numbers a level's road is searched with: a stream of its own for every level,
// seeded from the run seed and the level alone through a fixed mixing function. So a road
// depends on nothing else that drew before it (the tiles' looks, the carrot pile, the blink keep
// the shared generator), and the leaderboard service rebuilds the same road from the same two
// numbers on any machine.
#pragma once

#include <array>
#include <cstdint>

#include "rules/seed_mix.h"

namespace rabbit::rules {

// The seed of one level's stream. Fixed for good: changing it changes every recorded run's roads.
std::uint64_t LevelSeed(std::uint64_t runSeed, int level);

class RoadStream {
 public:
  RoadStream(std::uint64_t runSeed, int level) : state_(LevelSeed(runSeed, level)) {}

  // Uniform int in [min, max); min when the range is empty. Drawn by hand, never through a
  // standard distribution, so every standard library (the desktop's, the browser's, the
  // service's) draws the same roads. Inline: the search draws a few of these per cell, and with
  // the range known where it is called the divisions fold away.
  int Range(int min, int max) {
    if (max <= min) return min;
    const std::uint32_t span = static_cast<std::uint32_t>(max - min);
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t value;
    do value = static_cast<std::uint32_t>(Next() >> 32);
    while (value >= limit);
    return min + static_cast<int>(value % span);
  }

  // The order one search level tries the four moves in: a uniformly random order of 0 to 3,
  // exactly as drawing Range(0, 4) for each place in turn and drawing again while the number is
  // taken gives it, leaving the stream where those draws leave it.
  std::array<int, 4> MoveOrder();

 private:
  std::uint64_t Next() {
    state_ += kGoldenGamma;
    return Mix64(state_);
  }

  std::uint64_t state_;
};

}  // namespace rabbit::rules
