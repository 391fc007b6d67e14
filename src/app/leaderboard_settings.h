// The leaderboard client's settings file (--settings): a JSON object with "gameId",
// "uriEndpoint", "countryEndpoint", the key as "privateKeyXml" or "privateKeyFile", and an
// optional "caFile" for a self-hosted service's certificate authority.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rabbit {

struct LeaderboardSettings {
  std::string gameId;
  std::string uriEndpoint;
  std::string countryEndpoint;
  std::string privateKeyXml;  // read from privateKeyFile when that is given
  std::string caFile;
};

// The settings, or nothing with one line per bad field in `errors`. Relative file names are
// taken from the settings file's folder. No line quotes the key.
std::optional<LeaderboardSettings> ReadLeaderboardSettings(const std::string& path,
                                                           std::vector<std::string>& errors);

}  // namespace rabbit
