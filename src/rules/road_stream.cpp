#include "rules/road_stream.h"

#include "rules/seed_mix.h"

namespace rabbit::rules {

std::uint64_t LevelSeed(std::uint64_t runSeed, int level) {
  // Mixed twice, so neighbouring run seeds and neighbouring levels give unrelated streams.
  return Mix64(Mix64(runSeed) + kGoldenGamma * static_cast<std::uint64_t>(level));
}

std::uint64_t RoadStream::Next() {
  state_ += kGoldenGamma;
  return Mix64(state_);
}

int RoadStream::Range(int min, int max) {
  if (max <= min) return min;
  // Drawn by hand, never through a standard distribution, so every standard library (the
  // desktop's, the browser's, the service's) draws the same roads.
  const std::uint32_t span = static_cast<std::uint32_t>(max - min);
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  std::uint32_t value;
  do value = static_cast<std::uint32_t>(Next() >> 32);
  while (value >= limit);
  return min + static_cast<int>(value % span);
}

}  // namespace rabbit::rules
