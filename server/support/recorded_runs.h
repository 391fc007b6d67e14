#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rules/run_record.h"

namespace board {

// A careful player's run on a device, for the service's tests and benchmark: each road walked
// with the keyboard half a second a hop from the moment it is handed over, `levels` of them;
// then, with `fallAfter`, a step into the water on the next level. With `fixedSeed` the roads
// are that seed's, as for a run given its seed by hand.
rabbit::rules::RunRecord PlayedRun(const std::string& deviceId, std::uint64_t runNumber, int levels,
                                   bool fallAfter,
                                   std::optional<std::uint64_t> fixedSeed = std::nullopt);

// The run as it stood when its level `level` was cleared: its levels up to that one.
rabbit::rules::RunRecord UpToLevel(rabbit::rules::RunRecord run, int level);

}  // namespace board
