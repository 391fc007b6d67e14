// The run seed: fixed by the device's id and the run's number on that device, so a record
// replays only as the run it was played as; moved to another device or given another number,
// its moves walk other roads.
#pragma once

#include <cstdint>
#include <string_view>

namespace rabbit::rules {

// Fixed for good, like the level streams: every recorded run is replayed through it.
std::uint64_t RunSeed(std::string_view deviceId, std::uint64_t runNumber);

}  // namespace rabbit::rules
