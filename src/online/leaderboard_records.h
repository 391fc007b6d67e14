// One board as the service sends it: per player id, the name, the region and the score.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rabbit {

struct LeaderboardEntry {
  std::string name;
  std::string region;
  int score = 0;
};

struct LeaderboardData {
  // Keyed by player id, in the answer's order.
  std::vector<std::pair<std::string, LeaderboardEntry>> entries;
};

}  // namespace rabbit
