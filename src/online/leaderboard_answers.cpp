/*
 * Turns raw answer text into JSON objects, a country text or a printable log string, without
 * throwing on malformed input. Both parsers go through ParseObject, which accepts nothing but a
 * JSON object; LoggableText works on the bytes alone.
 */
#include "online/leaderboard_answers.h"

namespace rabbit {

namespace {
std::optional<nlohmann::ordered_json> ParseObject(std::string_view answer) {
  // The false turns off exceptions: bad JSON comes back as a discarded value, which the next line
  // refuses.
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(answer, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// The length of the well-formed UTF-8 sequence at `text[i]`, 0 if there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  // These bounds hold for the second byte only; the loop widens them again afterwards. Narrowing
  // them after E0 and F0 refuses overlong forms, and after F4 refuses code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (c < low || c > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}
}  // namespace

std::optional<nlohmann::ordered_json> ParseLeaderboardAnswer(std::string_view answer) {
  return ParseObject(answer);
}

std::optional<std::string> ParseCountryAnswer(std::string_view answer) {
  std::optional<nlohmann::ordered_json> parsed = ParseObject(answer);
  if (!parsed) return std::nullopt;
  auto country = parsed->find("country");
  if (country == parsed->end() || !country->is_string()) return std::string();
  return country->get<std::string>();
}

std::string LoggableText(std::string_view answer) {
  std::string text;
  text.reserve(answer.size());
  for (std::size_t i = 0; i < answer.size();) {
    const std::size_t length = Utf8SequenceLength(answer, i);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      // Steps one byte, not a whole sequence, so a good character after a broken one survives: E2
      // 82 41 becomes two U+FFFD and "A".
      ++i;
    } else {
      text.append(answer.substr(i, length));
      i += length;
    }
  }
  return text;
}

}  // namespace rabbit
