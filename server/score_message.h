#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "score_store.h"

namespace board {

// Reads a signed score message "game:score:name:REGION:device". The name may hold colons, so
// the game id and score are taken from the front and the region and device id from the back.
// Gives nothing, and writes why into error, when a field is not of its form: another game, a
// score that is not plain decimal digits of an int, a region that is not two letters, a device
// id that is not a UUID, a name that is too long, holds a NUL or is not UTF-8.
std::optional<Submission> ReadScoreMessage(std::string_view message, std::string_view gameId,
                                           size_t maxNameBytes, std::string& error);

// True for a device id's form: 8-4-4-4-12 hexadecimal digits.
bool IsUuid(std::string_view text);

// True when text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

}  // namespace board
