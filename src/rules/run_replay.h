// The replay of a run record with the game's own rules: each level's road rebuilt from the run
// seed, the recorded moves walked and judged, and their times checked against what the game
// allows. What a record proves and what it cannot: a replay shows that the moves walk the roads
// this run was given, one level after another, no sooner than each road was handed over and no
// faster than the keyboard's queue takes moves. It cannot tell a person from a program that
// plays perfectly, nor a fast swiper from a bot: swipes are taken at once, at any pace.
#pragma once

#include <cstdint>
#include <string>

#include "rules/level_times.h"
#include "rules/run_record.h"

namespace rabbit::rules {

struct ReplayVerdict {
  bool valid = false;     // every move keeps the rules
  int levelsCleared = 0;  // the run's levels cleared, counting those before the record's first
  bool fell = false;      // the record ends with a step into the water
  // The first rule broken, and where: the level and the move within it (from 1; 0 when the
  // rule concerns the level as a whole).
  std::string rule;
  int level = 0;
  int move = 0;
};

// Replays `record` as the run with `runSeed`. `hopSeconds` is the hop the keyboard's queue waits
// out between moves.
ReplayVerdict ReplayRun(const RunRecord& record, std::uint64_t runSeed,
                        double hopSeconds = kHopSeconds);

// The replay of a record submitted with `claimedScore` levels, with the seed the record's device
// and run number give (or its fixed seed): valid, and clearing exactly that many. A verdict that
// does not is given its rule.
ReplayVerdict VerifyScore(const RunRecord& record, int claimedScore);

}  // namespace rabbit::rules
