// The runs of this device as the leaderboard replays them: each run's number (one more than the
// last, kept durably beside the device id before the run begins, so no number is ever played
// twice), its seed, and the record of its moves as they are played. It lives as long as the
// process: the record of the last run outlasts its "Game" scene for the submission and for
// --run-record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "rules/run_record.h"

namespace engine {
class DeviceInfo;
}

namespace rabbit {

class RunBook {
 public:
  RunBook() = default;
  RunBook(const RunBook&) = delete;
  RunBook& operator=(const RunBook&) = delete;

  static constexpr const char* kRunNumberFileName = "run-number";

  static RunBook& Shared();

  // The folder the numbers are kept in (the device id's); empty keeps none, counting from 1.
  void KeepNumbersIn(std::string folder);
  // --seed N: the runs of this process take the seeds N, N + 1, … (their records say so);
  // nothing: each run's seed follows from the device id and the run's number.
  void UseFixedSeeds(std::optional<std::uint64_t> first);

  // A new run begins on `device` (none: an anonymous one). Gives the run's seed.
  std::uint64_t BeginRun(engine::DeviceInfo* device);
  // A level's road is searched at game time `time`: its moves are timed from here.
  void BeginLevel(int level, double time);
  void AddMove(engine::Vec3i move, double time, bool keyboard);

  // The run has ended with its fall.
  void EndRun();

  // The runs from now on replay `record` (--watch, a leaderboard row), played by `name`: the
  // same seed, the same first level; their moves are recorded anew and no run number is taken.
  void Watch(std::optional<rules::RunRecord> record, std::string name = {});
  // The runs from now on are the player's own again; the last run's record stays.
  void EndWatch();
  const rules::RunRecord* watched() const { return watched_ ? &*watched_ : nullptr; }
  const std::string& watchedName() const { return watchedName_; }
  // A watched run has ended with its fall.
  bool watchEnded() const { return watched_ && lastEnded_; }
  // The game time at which the current level's road was searched.
  double levelStart() const { return levelStart_; }

  // The record of the run being played, or of the last one.
  const rules::RunRecord& record() const { return record_; }
  // The record of the last run that ended; the one under way when none has.
  const rules::RunRecord& lastRun() const { return lastEnded_ ? *lastEnded_ : record_; }

 private:
  std::uint64_t TakeRunNumber();

  std::string folder_;
  std::optional<std::uint64_t> nextFixedSeed_;
  std::uint64_t lastNumber_ = 0;  // this process's, when no folder keeps them
  rules::RunRecord record_;
  std::optional<rules::RunRecord> lastEnded_;
  std::optional<rules::RunRecord> watched_;
  std::string watchedName_;
  double levelStart_ = 0;
  std::size_t bytes_ = 0;  // the record's size so far, kept below its cap
};

}  // namespace rabbit
