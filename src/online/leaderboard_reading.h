// Reading a parsed leaderboard answer into its records, the way the board shows it: a member
// that is no object is left out, a missing or non-text name or region reads as empty text, and
// a score that is no integer in the int range counts as 0.
#pragma once

#include <nlohmann/json.hpp>

#include "online/leaderboard_records.h"

namespace rabbit {

LeaderboardData ReadLeaderboardData(const nlohmann::ordered_json& answer);

}  // namespace rabbit
