// The signed message of a score submission and the text form of its signature, as the
// leaderboard service reads them. Kept apart so the service can build and check the same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rabbit {

struct ScoreMessageFields {
  std::string_view gameId;
  int score = 0;
  std::string_view playerName;  // unchanged: a colon in a name stays a colon
  std::string_view region;      // two upper-case letters
  std::string_view deviceId;
};

// "{gameId}:{score}:{playerName}:{region}:{deviceId}", nothing escaped.
std::string BuildScoreMessage(const ScoreMessageFields& fields);

// Upper-case hex, two digits per byte, no separators.
std::string ByteArrayToHexString(const std::vector<std::uint8_t>& bytes);

// The request URLs: every query value percent-encoded, M and S made from the plain text.
std::string BuildSubmitUrl(std::string_view uriEndpoint, std::string_view message,
                           std::string_view signature);
std::string BuildLeaderboardUrl(std::string_view uriEndpoint, std::string_view gameId,
                                std::string_view region);
// The record of a player's best run on the game's board.
std::string BuildRunUrl(std::string_view uriEndpoint, std::string_view gameId,
                        std::string_view playerId);

}  // namespace rabbit
