// Reading the service's answers. Pure functions of the answer text, so a fuzzer can feed them
// anything a network could.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rabbit {

// A leaderboard answer must be a JSON object (one member per player); anything else is refused.
std::optional<nlohmann::ordered_json> ParseLeaderboardAnswer(std::string_view answer);

// The "country" member's text of a country answer, as sent; empty text when the object has no
// such member or it holds no text. Nothing when the answer is not a JSON object.
std::optional<std::string> ParseCountryAnswer(std::string_view answer);

// The answer as it may go into a log line: bytes that are not UTF-8 become U+FFFD.
std::string LoggableText(std::string_view answer);

}  // namespace rabbit
