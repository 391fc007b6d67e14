// Any bytes a network could send, as a leaderboard or country answer: the handlers never crash,
// refuse what is no JSON object, and only ever log well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/leaderboard_answers.h"

namespace {
// nlohmann's strict dump as a second, independent judge of UTF-8.
bool IsUtf8(std::string_view text) {
  try {
    nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto board = rabbit::ParseLeaderboardAnswer(answer);
  if (board && !board->is_object()) std::abort();
  const auto country = rabbit::ParseCountryAnswer(answer);
  if (country.has_value() != board.has_value()) std::abort();
  const std::string logged = rabbit::LoggableText(answer);
  if (!IsUtf8(logged)) std::abort();
  if (IsUtf8(answer) && logged != answer) std::abort();
  return 0;
}
