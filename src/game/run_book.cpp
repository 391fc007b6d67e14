#include "game/run_book.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>

#include "map/road_cells.h"
#include "platform/device/device_info.h"
#include "platform/log/log.h"
#include "platform/storage/durable_file.h"
#include "platform/storage/text_file.h"
#include "rules/road.h"
#include "rules/run_seed.h"

namespace rabbit {

namespace {

// A stored number is a few digits; anything longer is no run number.
constexpr std::size_t kRunNumberFileLimit = 64;
// The bytes one move may take in the record, at most: a record near its cap stops growing.
constexpr std::size_t kMoveBytesAtMost = 6;

std::optional<std::uint64_t> ParseRunNumber(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

}  // namespace

RunBook& RunBook::Shared() {
  static RunBook book;
  return book;
}

void RunBook::KeepNumbersIn(std::string folder) {
  folder_ = std::move(folder);
}

void RunBook::UseFixedSeeds(std::optional<std::uint64_t> first) {
  nextFixedSeed_ = first;
}

std::uint64_t RunBook::TakeRunNumber() {
  if (folder_.empty()) return ++lastNumber_;
  const std::string path = folder_ + "/" + kRunNumberFileName;
  std::uint64_t last = 0;
  std::string problem;
  if (std::optional<std::string> stored =
          engine::ReadTextFile(path, kRunNumberFileLimit, &problem)) {
    if (std::optional<std::uint64_t> number = ParseRunNumber(*stored)) {
      last = *number;
    } else {
      // A number below one already played would be refused by the leaderboard; seconds since
      // 1970 lie above any count of runs a device plays.
      last = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
      engine::Log::Error("The run number file " + path + " is damaged; runs go on from " +
                         std::to_string(last + 1));
    }
  }
  const std::uint64_t number = std::max(last, lastNumber_) + 1;
  lastNumber_ = number;
  // A fresh device's folder is made durably too, so its first number outlives a power cut.
  if (!engine::MakeFoldersDurably(folder_, problem) ||
      !engine::WriteFileDurably(path, std::to_string(number) + "\n", problem)) {
    engine::Log::Error("The run number could not be kept in " + path + ": " + problem);
  }
  return number;
}

void RunBook::Watch(std::optional<rules::RunRecord> record, std::string name) {
  watched_ = std::move(record);
  watchedName_ = std::move(name);
  replayEnded_.reset();
}

void RunBook::EndWatch() {
  watched_.reset();
  watchedName_.clear();
}

const rules::RunRecord* RunBook::lastRun() const {
  if (lastEnded_) return &*lastEnded_;
  return ownBegun_ ? &own_ : nullptr;
}

std::uint64_t RunBook::BeginRun(engine::DeviceInfo* device) {
  if (watched_) {
    replay_ = rules::RunRecord{};
    replay_.runNumber = watched_->runNumber;
    replay_.deviceId = watched_->deviceId;
    replay_.fixedSeed = watched_->fixedSeed;
    bytes_ = rules::EncodeRunRecord(replay_).size();
    return replay_.runSeed();
  }
  own_ = rules::RunRecord{};
  ownBegun_ = true;
  own_.runNumber = TakeRunNumber();
  if (device) own_.deviceId = device->UniqueIdentifier();
  if (nextFixedSeed_) {
    own_.fixedSeed = (*nextFixedSeed_)++;
  } else if (!device) {
    // No device to tie the run to: a seed of its own, written into the record.
    std::random_device os;
    own_.fixedSeed = (static_cast<std::uint64_t>(os()) << 32) | os();
  }
  bytes_ = rules::EncodeRunRecord(own_).size();
  return own_.runSeed();
}

void RunBook::EndRun() {
  if (watched_) {
    replayEnded_ = replay_;
  } else {
    lastEnded_ = own_;
  }
}

void RunBook::BeginLevel(int level, double time) {
  levelStart_ = time;
  rules::RunRecord& run = underWay();
  if (bytes_ + 2 * kMoveBytesAtMost > rules::kRunRecordCap) return;
  if (run.levels.empty()) run.firstLevel = level;
  // Room for a walk along the road and a step off it, so play itself asks the heap for nothing.
  run.levels.emplace_back().moves.reserve(static_cast<std::size_t>(rules::PathDistance(level)) + 1);
  bytes_ += kMoveBytesAtMost;
}

void RunBook::AddMove(engine::Vec3i move, double time, bool keyboard) {
  const int direction = rules::DirectionIndex(ToCell(move));
  rules::RunRecord& run = underWay();
  if (run.levels.empty() || direction < 0) return;
  if (bytes_ + kMoveBytesAtMost > rules::kRunRecordCap) return;
  // Cut down to the millisecond: a replay allows for that much.
  const double ms = std::floor(std::max(0.0, time - levelStart_) * 1000.0);
  run.levels.back().moves.push_back(
      {direction, static_cast<std::uint32_t>(std::min(ms, 4.0e9)), keyboard});
  bytes_ += kMoveBytesAtMost;
}

}  // namespace rabbit
