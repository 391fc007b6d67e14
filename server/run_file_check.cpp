#include "run_file_check.h"

#include <fstream>
#include <iterator>

#include "rules/run_record.h"
#include "rules/run_replay.h"

namespace board {

bool VerifyRunFile(const std::string& path, std::string& line) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    line = "cannot read '" + path + "'";
    return false;
  }
  // One byte past the cap is enough to know a record is too large.
  std::string bytes(rabbit::rules::kRunRecordCap + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));

  rabbit::rules::RunRecord record;
  std::string problem;
  if (!rabbit::rules::DecodeRunRecord(bytes, record, problem)) {
    line = "refused: " + problem;
    return false;
  }
  const rabbit::rules::ReplayVerdict verdict = rabbit::rules::ReplayRun(record, record.runSeed());
  const std::string run = "run " + std::to_string(record.runNumber) +
                          (record.deviceId.empty() ? "" : " of " + record.deviceId) +
                          (record.fixedSeed ? " (a fixed seed)" : "");
  if (!verdict.valid) {
    line = "refused: " + verdict.rule + " at level " + std::to_string(verdict.level) +
           (verdict.move > 0 ? ", move " + std::to_string(verdict.move) : "") + " (" + run + ")";
    return false;
  }
  line = "verified score " + std::to_string(verdict.levelsCleared) + " (" + run + ", " +
         (verdict.fell ? "fell on level " + std::to_string(verdict.levelsCleared + 1)
                       : "ended after level " + std::to_string(verdict.levelsCleared)) +
         ")";
  return true;
}

}  // namespace board
