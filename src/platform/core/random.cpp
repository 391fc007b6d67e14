#include "platform/core/random.h"

namespace engine::Random {

std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void Seed(std::uint32_t seed) {
  Generator().seed(seed);
}
void SeedFromOs() {
  Generator().seed(std::random_device{}());
}

int Range(int min, int max) {
  if (max <= min) return min;
  // Drawn by hand rather than through std::uniform_int_distribution so a seed replays the same
  // roads under every standard library.
  std::uint32_t span = static_cast<std::uint32_t>(max - min);
  std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  std::uint32_t value;
  do value = static_cast<std::uint32_t>(Generator()());
  while (value >= limit);
  return min + static_cast<int>(value % span);
}

float Range(float min, float max) {
  float unit = static_cast<float>(Generator()() & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  return min + (max - min) * unit;
}

}  // namespace engine::Random
