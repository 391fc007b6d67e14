// `rabbit-road-board verify FILE`: a run record replayed offline with the game's own rules.
#pragma once

#include <string>

#include "rules/run_record.h"
#include "rules/run_replay.h"

namespace board {

// The verdict as one line: the verified score, or the first rule the record breaks and where.
// True when the record replays.
bool VerifyRunFile(const std::string& path, std::string& line);

// "refused: RULE at level L, move M (run N of DEVICE)": what `verify` prints for a record that
// breaks a rule, and what the service answers a submission whose record does.
std::string RefusalLine(const rabbit::rules::RunRecord& record,
                        const rabbit::rules::ReplayVerdict& verdict);

}  // namespace board
