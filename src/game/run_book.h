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
  // same seed, the same first level; their moves are recorded anew, apart from the player's own,
  // and no run number is taken.
  void Watch(std::optional<rules::RunRecord> record, std::string name = {});
  // The runs from now on are the player's own again.
  void EndWatch();
  const rules::RunRecord* watched() const { return watched_ ? &*watched_ : nullptr; }
  const std::string& watchedName() const { return watchedName_; }
  // A watched run has ended with its fall.
  bool watchEnded() const { return watched_ && replayEnded_; }
  // The game time at which the current level's road was searched.
  double levelStart() const { return levelStart_; }

  // The record of the player's own run being played, or of their last one. A watch is never the
  // player's run: it is neither submitted, stored nor written as theirs.
  const rules::RunRecord& record() const { return own_; }
  // The player's own last run that ended; the one under way when none has; none before the
  // player's first run.
  const rules::RunRecord* lastRun() const;
  // The last watch as it was played (to its fall, when it fell), recorded anew: move for move
  // the watched record when the rabbit hopped as the run did.
  const rules::RunRecord& replayed() const { return replayEnded_ ? *replayEnded_ : replay_; }

 private:
  std::uint64_t TakeRunNumber();
  // The record the moves go into: the watch's while one runs, else the player's own.
  rules::RunRecord& underWay() { return watched_ ? replay_ : own_; }

  std::string folder_;
  std::optional<std::uint64_t> nextFixedSeed_;
  std::uint64_t lastNumber_ = 0;  // this process's, when no folder keeps them
  rules::RunRecord own_;
  bool ownBegun_ = false;
  std::optional<rules::RunRecord> lastEnded_;
  std::optional<rules::RunRecord> watched_;
  std::string watchedName_;
  rules::RunRecord replay_;
  std::optional<rules::RunRecord> replayEnded_;
  double levelStart_ = 0;
  std::size_t bytes_ = 0;  // the record under way's size so far, kept below its cap
};

}  // namespace rabbit
