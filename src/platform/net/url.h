// Assembling request URLs.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Each byte of the UTF-8 text other than A-Z a-z 0-9 - . _ ~ as %XX with upper-case hex.
std::string PercentEncode(std::string_view text);

}  // namespace engine
