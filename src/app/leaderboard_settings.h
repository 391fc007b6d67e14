// The leaderboard client's settings file (--settings): a JSON object with "gameId",
// "uriEndpoint", "countryEndpoint", the key as "privateKeyXml" or "privateKeyFile", and an
// optional "caFile" for a self-hosted service's certificate authority. The browser's page gets
// the same file from the server that serves it.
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
// taken from the settings file's folder. No line quotes the key. Endpoints are https:// URLs;
// given the `pageOrigin` of the browser page that runs the game ("http://127.0.0.1:8080"), an
// endpoint may also be a path on that page's own server ("/board"), made whole with the origin:
// the page's code came from there, so its server is trusted as far as the code is.
std::optional<LeaderboardSettings> ReadLeaderboardSettings(const std::string& path,
                                                           std::vector<std::string>& errors,
                                                           const std::string& pageOrigin = {});

}  // namespace rabbit
