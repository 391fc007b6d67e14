#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// The value of one hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c);

// The values of a request's query, percent-decoded. Gives nothing when the query is malformed
// (a broken escape, a key twice) or a value is longer than maxValueBytes once decoded, so an
// oversized value is refused before anything looks at it.
std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query,
                                                             size_t maxValueBytes);

}  // namespace board
