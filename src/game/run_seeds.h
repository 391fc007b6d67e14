// Where each run's seed comes from: the seed every road of the run is searched from. The game
// takes one from the OS for each run; the app's --seed N gives the runs of the process the
// seeds N, N + 1, … so a tool or a test replays the same roads.
#pragma once

#include <cstdint>

namespace rabbit::RunSeeds {

void StartFrom(std::uint64_t seed);
void FromOs();

// The seed of the run that begins now.
std::uint64_t Next();

}  // namespace rabbit::RunSeeds
