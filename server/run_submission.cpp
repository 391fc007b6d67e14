#include "run_submission.h"

#include "rules/run_record.h"
#include "rules/run_replay.h"
#include "run_file_check.h"

namespace board {

namespace {

namespace rules = rabbit::rules;

// Above this a run number would not survive the stores' numbers (Redis scripts count in
// doubles); no device plays that many runs.
constexpr std::uint64_t kHighestRunNumber = std::uint64_t{1} << 53;

RunCheck Refused(int status, std::string why) {
  return {status, std::move(why), std::nullopt};
}

// The kept run's levels before the record's first, then the record's: the whole run so far.
// Empty, with why, when the kept record is not whole or the two pass the cap.
std::string JoinRun(const KeptRun& kept, const rules::RunRecord& later, std::string& why) {
  rules::RunRecord run;
  const auto before = static_cast<size_t>(later.firstLevel - 1);
  if (!rules::DecodeRunRecord(kept.record, run, why) || run.firstLevel != 1 ||
      run.levels.size() < before) {
    why = "the kept record of the run is damaged";
    return {};
  }
  run.levels.resize(before);
  run.levels.insert(run.levels.end(), later.levels.begin(), later.levels.end());
  std::string whole = rules::EncodeRunRecord(run);
  if (whole.size() > rules::kRunRecordCap) {
    why = "the run's whole record would pass its cap";
    return {};
  }
  return whole;
}

}  // namespace

RunCheck CheckRun(const std::string& body, const Submission& submission,
                  const BoardSettings& settings, ScoreStore& store) {
  rules::RunRecord record;
  std::string problem;
  if (!rules::DecodeRunRecord(body, record, problem)) return Refused(400, problem);
  if (record.runNumber == 0 || record.runNumber > kHighestRunNumber) {
    return Refused(400, "the record's run number is out of range");
  }
  if (record.deviceId != submission.playerId) {
    return Refused(403, "the record is of another device than the message");
  }
  if (record.fixedSeed && !settings.allowFixedSeeds) {
    return Refused(403, "a run given a fixed seed is not taken by this board");
  }

  VerifiedRun verified;
  verified.firstLevel = record.firstLevel;
  verified.run.runNumber = record.runNumber;
  std::optional<KeptRun> kept;
  if (record.firstLevel > 1) {
    // The store checks again as it commits; this look only finds the levels before.
    if (!store.LatestRun(submission.gameId, submission.playerId, kept)) {
      return Refused(503, "the run's kept state could not be read");
    }
    if (ChangeOfRun(kept, verified) == RunChange::kConflict) {
      return Refused(409, "the record does not continue this device's kept run");
    }
  }

  const rules::ReplayVerdict verdict = rules::VerifyScore(record, submission.score);
  if (!verdict.valid) return Refused(403, RefusalLine(record, verdict));

  verified.run.nextLevel = verdict.levelsCleared + 1;
  verified.run.ended = verdict.fell;
  if (!kept) {
    verified.run.record = body;
  } else {
    verified.run.record = JoinRun(*kept, record, problem);
    if (verified.run.record.empty()) return Refused(409, problem);
  }
  return {200, {}, std::move(verified)};
}

}  // namespace board
