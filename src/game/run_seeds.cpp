/*
 * Hands out run seeds from one process-wide optional: while set, it is returned and then raised by
 * one; otherwise two random_device draws are joined into 64 bits.
 */
#include "game/run_seeds.h"

#include <optional>
#include <random>

namespace rabbit::RunSeeds {

namespace {

std::optional<std::uint64_t>& NextSeed() {
  static std::optional<std::uint64_t> next;
  return next;
}

}  // namespace

void StartFrom(std::uint64_t seed) {
  NextSeed() = seed;
}

void FromOs() {
  NextSeed().reset();
}

std::uint64_t Next() {
  std::optional<std::uint64_t>& next = NextSeed();
  if (next) return (*next)++;
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) | device();
}

}  // namespace rabbit::RunSeeds
