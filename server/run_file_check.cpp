/*
 * Turns an encoded run on disk into a one-line verdict: it reads the bytes, decodes them, then
 * replays the record from its own seed. Each stage that fails returns early with its reason in
 * line, so only a record that decoded is replayed. RefusalLine also words the refusals of
 * submitted runs.
 */
#include "run_file_check.h"

#include <fstream>
#include <iterator>

namespace board {

namespace {

std::string RunName(const rabbit::rules::RunRecord& record) {
  return "run " + std::to_string(record.runNumber) +
         (record.deviceId.empty() ? "" : " of " + record.deviceId) +
         (record.fixedSeed ? " (a fixed seed)" : "");
}

}  // namespace

std::string RefusalLine(const rabbit::rules::RunRecord& record,
                        const rabbit::rules::ReplayVerdict& verdict) {
  return "refused: " + verdict.rule + " at level " + std::to_string(verdict.level) +
         (verdict.move > 0 ? ", move " + std::to_string(verdict.move) : "") + " (" +
         RunName(record) + ")";
}

bool VerifyRunFile(const std::string& path, std::string& line) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    line = "cannot read '" + path + "'";
    return false;
  }
  // One byte past the cap is enough to know a record is too large.
  std::string bytes(rabbit::rules::kRunRecordCap + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // gcount is what the read really delivered: a 10-byte file leaves 10 bytes, not a buffer padded
  // with zeros up to the cap.
  bytes.resize(static_cast<std::size_t>(file.gcount()));

  rabbit::rules::RunRecord record;
  std::string problem;
  if (!rabbit::rules::DecodeRunRecord(bytes, record, problem)) {
    line = "refused: " + problem;
    return false;
  }
  const rabbit::rules::ReplayVerdict verdict = rabbit::rules::ReplayRun(record, record.runSeed());
  if (!verdict.valid) {
    line = RefusalLine(record, verdict);
    return false;
  }
  // A fall is on the level after the last one cleared: 7 cleared gives "fell on level 8".
  line = "verified score " + std::to_string(verdict.levelsCleared) + " (" + RunName(record) + ", " +
         (verdict.fell ? "fell on level " + std::to_string(verdict.levelsCleared + 1)
                       : "ended after level " + std::to_string(verdict.levelsCleared)) +
         ")";
  return true;
}

}  // namespace board
