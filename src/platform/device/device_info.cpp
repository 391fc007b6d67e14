/*
 * Accepts text only in a UUID's 36-character shape: dashes at indexes 8, 13, 18 and 23, lower-case
 * hex digits everywhere else.
 */
#include "platform/device/device_info.h"

namespace engine {

namespace {
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
}  // namespace

bool IsUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHexDigit(text[i])) return false;
  }
  return true;
}

}  // namespace engine
