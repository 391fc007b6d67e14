/*
 * Builds the texts NetworkController sends: the score message, the hex form of its signature and
 * the request URLs. A submission uses them in that order, since the signature is made over the
 * finished message and both go into the URL. Values in a query are percent-encoded, while the
 * endpoint is put in front unchanged.
 */
#include "online/score_message.h"

#include "platform/net/url.h"

namespace rabbit {

// Game "g", score 120, name "Ann", region "DE" and device "d1" give "g:120:Ann:DE:d1". The field
// order is part of what gets signed.
std::string BuildScoreMessage(const ScoreMessageFields& fields) {
  std::string message;
  // The spare 16 bytes cover the four colons and a 32-bit score, which takes at most 11
  // characters.
  message.reserve(fields.gameId.size() + fields.playerName.size() + fields.region.size() +
                  fields.deviceId.size() + 16);
  message.append(fields.gameId).append(":").append(std::to_string(fields.score)).append(":");
  message.append(fields.playerName).append(":").append(fields.region).append(":");
  message.append(fields.deviceId);
  return message;
}

std::string ByteArrayToHexString(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    // High half first, two digits for each byte, so 0x0A becomes "0A" and keeps its zero.
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

// Without the encoding, an "&" in a player's name would cut the message short.
std::string BuildSubmitUrl(std::string_view uriEndpoint, std::string_view message,
                           std::string_view signature) {
  return std::string(uriEndpoint) + "/submit?m=" + engine::PercentEncode(message) +
         "&s=" + engine::PercentEncode(signature);
}

std::string BuildLeaderboardUrl(std::string_view uriEndpoint, std::string_view gameId,
                                std::string_view region) {
  return std::string(uriEndpoint) + "/leaderboard?i=" + engine::PercentEncode(gameId) +
         "&r=" + engine::PercentEncode(region);
}

std::string BuildRunUrl(std::string_view uriEndpoint, std::string_view gameId,
                        std::string_view playerId) {
  return std::string(uriEndpoint) + "/run?i=" + engine::PercentEncode(gameId) +
         "&p=" + engine::PercentEncode(playerId);
}

}  // namespace rabbit
