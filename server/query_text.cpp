/*
 * Splits a query at "&" and "=" and decodes both sides of each pair; one bad pair rejects the
 * whole query. Splitting comes before decoding, so an escaped "%26" stays inside its value instead
 * of starting a new pair.
 */
#include "query_text.h"

namespace board {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

// Form decoding: "%XX" is a byte, "+" a space.
std::optional<std::string> Decode(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The limit counts decoded bytes and is tested before each one is added: with a limit of 3,
    // "abc" passes and "abcd" is refused at "d". Keys are held to it too.
    if (out.size() >= maxBytes) return std::nullopt;
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+') {
      c = ' ';
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query,
                                                             size_t maxValueBytes) {
  std::map<std::string, std::string> values;
  while (!query.empty()) {
    const size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    const auto key = Decode(pair.substr(0, equals), maxValueBytes);
    const auto value =
        Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1),
               maxValueBytes);
    // emplace does not insert a key that is already there, so "a=1&a=2" is refused.
    if (!key || !value || !values.emplace(*key, *value).second) return std::nullopt;
  }
  return values;
}

}  // namespace board
