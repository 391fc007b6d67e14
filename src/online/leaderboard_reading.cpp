/*
 * Copies a parsed JSON answer into plain records, putting defaults where members are missing or of
 * the wrong type. Entries keep the answer's order; nothing is sorted here.
 */
#include "online/leaderboard_reading.h"

#include <limits>
#include <string>

#include "platform/log/log.h"

namespace rabbit {

namespace {

std::string TextMember(const nlohmann::ordered_json& entry, const char* name) {
  auto found = entry.find(name);
  return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

int ScoreMember(const nlohmann::ordered_json& entry) {
  auto found = entry.find("score");
  if (found == entry.end()) return 0;
  // Unsigned is tested first because is_number_integer is true for unsigned values too, and a huge
  // one would not fit the int64_t read below. So 2147483648 gives 0, as do 12.5 and the text "12".
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
               ? static_cast<int>(value)
               : 0;
  }
  if (!found->is_number_integer()) return 0;
  const auto value = found->get<std::int64_t>();
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
             ? static_cast<int>(value)
             : 0;
}

}  // namespace

LeaderboardData ReadLeaderboardData(const nlohmann::ordered_json& answer) {
  LeaderboardData data;
  // items() also walks arrays, with the indices as keys, which would then pass for player ids.
  if (!answer.is_object()) return data;
  for (const auto& [playerId, entry] : answer.items()) {
    if (!entry.is_object()) {
      engine::Log::Error("LeaderboardScript.PopulateLeaderboard() skipped '" + playerId +
                         "': its entry is not an object");
      continue;
    }
    data.entries.push_back(
        {playerId, {TextMember(entry, "name"), TextMember(entry, "region"), ScoreMember(entry)}});
  }
  return data;
}

}  // namespace rabbit
