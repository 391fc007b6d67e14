/*
 * Escapes text for a URL byte by byte, so a multi-byte character becomes several escapes.
 */
#include "platform/net/url.h"

namespace engine {

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char raw : text) {
    // Unsigned, since a negative char would index before kHex; byte 0xC3 gives digits 12 and 3, so
    // %C3.
    const auto c = static_cast<unsigned char>(raw);
    if (IsUnreserved(c)) {
      encoded += raw;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

}  // namespace engine
