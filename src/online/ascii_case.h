// Country and region codes are ASCII whatever the device's language: cased by the device's
// culture, a Turkish or Azerbaijani device would turn "IT" into "ıt", a code no board, flag or
// service knows. These change A-Z and a-z only and leave every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace rabbit {

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

}  // namespace rabbit
