#include "rules/road_stream.h"

#include <bit>
#include <cstddef>

#include "rules/seed_mix.h"

namespace rabbit::rules {

std::uint64_t LevelSeed(std::uint64_t runSeed, int level) {
  // Mixed twice, so neighbouring run seeds and neighbouring levels give unrelated streams.
  return Mix64(Mix64(runSeed) + kGoldenGamma * static_cast<std::uint64_t>(level));
}

std::array<int, 4> RoadStream::MoveOrder() {
  // Range(0, 4) refuses the top few values of a draw, so that four divides what is left.
  constexpr std::uint32_t kLimit = UINT32_MAX - UINT32_MAX % 4;
  // Drawn one at a time, each draw waits on a guess about the last (taken already or not?), and
  // about half of those guesses are wrong. So the draws are made a batch ahead, free of one
  // another, and the order read off them at once: it is the order in which the four numbers
  // first appear among the draws, and the stream moves on to the draw where the last of them
  // first appears. Each draw sets one bit in its own four-bit group (none for a refused draw).
  constexpr int kBatch = 8;
  std::array<int, 4> order{};
  std::uint32_t seen = 0;  // the numbers placed by earlier batches, one bit each
  std::size_t placed = 0;
  for (;;) {
    std::uint32_t drawn = 0;
    for (int i = 0; i < kBatch; ++i) {
      const auto value = static_cast<std::uint32_t>(
          Mix64(state_ + kGoldenGamma * static_cast<std::uint64_t>(i + 1)) >> 32);
      drawn |= (value < kLimit ? 1u : 0u) << (4 * i + static_cast<int>(value % 4));
    }
    // Group i of upTo: the numbers drawn by draw i or before it (earlier batches included).
    const std::uint32_t before = seen * 0x11111111u;
    std::uint32_t upTo = drawn | before;
    upTo |= upTo << 4;
    upTo |= upTo << 8;
    upTo |= upTo << 16;
    int last = 0;
    for (std::uint32_t firsts = drawn & ~((upTo << 4) | before); firsts != 0;
         firsts &= firsts - 1) {
      const int bit = std::countr_zero(firsts);
      order[placed++] = bit % 4;
      last = bit / 4;
    }
    seen = upTo >> 28;
    if (seen == 0xF) {
      state_ += kGoldenGamma * static_cast<std::uint64_t>(last + 1);
      return order;
    }
    state_ += kGoldenGamma * kBatch;
  }
}

}  // namespace rabbit::rules
