// The record of a run: for every level, the moves in order with the game time of each since the
// level's road was searched, and whether it came from the keyboard's queue or a swipe. A few
// bytes a move, versioned, with a hard size cap. A record may start at a later level than 1: a
// run's later submission carries only the levels since the last one the service accepted.
//
// The bytes: "RRUN", then unsigned LEB128 numbers: the version, the run number, the device id's
// length and its bytes, 1 and the seed for a run given a fixed seed (tests and tools) or 0, the
// first level, the count of levels, and per level its count of moves and, per move,
// (milliseconds since the move before it, or since the level's start) × 8 + keyboard × 4 +
// the move's index in kUnitMoves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/cell.h"

namespace rabbit::rules {

inline constexpr std::uint32_t kRunRecordVersion = 1;
// Perfect play to about level 900; nothing longer is written, read or sent.
inline constexpr std::size_t kRunRecordCap = 1u << 20;
// A device id is a UUID's 36 characters; room to spare, no more.
inline constexpr std::size_t kDeviceIdLimit = 64;

struct RecordedMove {
  int direction = 0;         // index into kUnitMoves
  std::uint32_t timeMs = 0;  // since the level's road was searched
  bool keyboard = false;     // taken from the keyboard's queue, which waits out each hop
};

struct RecordedLevel {
  std::vector<RecordedMove> moves;
};

struct RunRecord {
  std::uint32_t version = kRunRecordVersion;
  std::uint64_t runNumber = 0;
  // The device the run was played on; its seed follows from the id and the run number.
  std::string deviceId;
  // A run given its seed by hand (--seed) says so; the leaderboard takes no such run.
  std::optional<std::uint64_t> fixedSeed;
  int firstLevel = 1;
  std::vector<RecordedLevel> levels;  // firstLevel, firstLevel + 1, …

  int lastLevel() const { return firstLevel + static_cast<int>(levels.size()) - 1; }
  // The seed every road of the run was searched from.
  std::uint64_t runSeed() const;
  // The same run from `level` on (the levels before it dropped).
  RunRecord From(int level) const;
};

// The index of a unit move in kUnitMoves; -1 for any other vector.
int DirectionIndex(Cell move);

std::string EncodeRunRecord(const RunRecord& record);
// False, with `problem` saying what is wrong in a few words, for anything but a whole record of
// a version this build reads, within the cap.
bool DecodeRunRecord(std::string_view bytes, RunRecord& record, std::string& problem);

}  // namespace rabbit::rules
