#include "rules/road_stream.h"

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
  // The draws are made a batch ahead, free of one another, and each is then taken or passed
  // over without a branch: drawn one at a time, every draw waits on a guess about the last one,
  // and about half of those guesses are wrong. Draws of a batch that the order does not need
  // are not taken from the stream.
  constexpr int kBatch = 8;
  std::array<int, 4> order{};
  unsigned taken = 0;
  int placed = 0;
  for (;;) {
    std::array<std::uint32_t, kBatch> values;
    for (int i = 0; i < kBatch; ++i) {
      values[i] = static_cast<std::uint32_t>(
          Mix64(state_ + kGoldenGamma * static_cast<std::uint64_t>(i + 1)) >> 32);
    }
    for (int i = 0; i < kBatch; ++i) {
      const unsigned move = values[i] % 4;
      const unsigned bit = 1u << move;
      const bool fresh = values[i] < kLimit && (taken & bit) == 0;
      order[static_cast<std::size_t>(placed)] = static_cast<int>(move);
      placed += fresh ? 1 : 0;
      taken |= fresh ? bit : 0;
      if (placed == 4) {
        state_ += kGoldenGamma * static_cast<std::uint64_t>(i + 1);
        return order;
      }
    }
    state_ += kGoldenGamma * kBatch;
  }
}

}  // namespace rabbit::rules
