// The random numbers a level's road is searched with: a stream of its own for every level,
// seeded from the run seed and the level alone through a fixed mixing function. So a road
// depends on nothing else that drew before it (the tiles' looks, the carrot pile, the blink keep
// the shared generator), and the leaderboard service rebuilds the same road from the same two
// numbers on any machine.
#pragma once

#include <cstdint>

namespace rabbit::rules {

// The seed of one level's stream. Fixed for good: changing it changes every recorded run's roads.
std::uint64_t LevelSeed(std::uint64_t runSeed, int level);

class RoadStream {
 public:
  RoadStream(std::uint64_t runSeed, int level) : state_(LevelSeed(runSeed, level)) {}

  // Uniform int in [min, max); min when the range is empty.
  int Range(int min, int max);

 private:
  std::uint64_t Next();

  std::uint64_t state_;
};

}  // namespace rabbit::rules
