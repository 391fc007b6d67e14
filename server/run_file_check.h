// `rabbit-road-board verify FILE`: a run record replayed offline with the game's own rules.
#pragma once

#include <string>

namespace board {

// The verdict as one line: the verified score, or the first rule the record breaks and where.
// True when the record replays.
bool VerifyRunFile(const std::string& path, std::string& line);

}  // namespace board
