/*
 * Prepares text for display by breaking up rich-text tags and by shortening UTF-8 text without
 * splitting a code point.
 */
#include "online/display_text.h"

namespace rabbit {

namespace {
constexpr std::string_view kTagBreak = "<color=white></color>";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
}  // namespace

std::string EscapeRichText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    escaped += c;
    // The break comes straight after the bracket, so the tag's name no longer follows it.
    if (c == '<') escaped += kTagBreak;
  }
  return escaped;
}

std::string CutForDisplay(std::string_view text, std::size_t limit) {
  std::size_t seen = 0;
  std::size_t keep = 0;  // bytes of the first limit - 1 code points
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    if (seen + 1 == limit) keep = i;
    // Cuts once a code point beyond the limit turns up: with limit 3, abc stays whole and abcd
    // becomes ab and the ellipsis.
    if (seen++ == limit) {
      std::string cut(text.substr(0, limit == 0 ? 0 : keep));
      if (limit > 0) cut += kEllipsis;
      return cut;
    }
  }
  return std::string(text);
}

}  // namespace rabbit
