// Replaying run records with the rules core: an honest run replays to its score, and each way of
// forging one is refused with the rule it breaks and where.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/level_times.h"
#include "rules/road.h"
#include "rules/run_record.h"
#include "rules/run_replay.h"
#include "rules/run_seed.h"

namespace {

using rabbit::rules::RecordedMove;
using rabbit::rules::RunRecord;

// The device id and run number together give the run's seed, so they fix the roads the recorded
// moves must fit. Change either one in a finished record and its moves are replayed over other
// roads.
constexpr const char* kDevice = "5b1c3f0e-8d2a-4c11-9e47-0f6a2b9c7d31";
constexpr std::uint64_t kRunNumber = 4;

// A careful player's run: each road walked by the keyboard half a second a hop, from the moment
// it is handed over; then, when `fallAfter`, a step into the water on the next level.
RunRecord HonestRun(int levels, bool fallAfter) {
  const std::uint64_t seed = rabbit::rules::RunSeed(kDevice, kRunNumber);
  RunRecord record;
  record.runNumber = kRunNumber;
  record.deviceId = kDevice;
  // The fall takes a level of its own: HonestRun(5, true) holds six levels, five walked to the end
  // and a sixth with a single move.
  for (int level = 1; level <= levels + (fallAfter ? 1 : 0); ++level) {
    const rabbit::rules::Road road = rabbit::rules::SearchRoad(seed, level, {});
    // Rounded up to a whole millisecond, because cutting the fraction off could put the first move
    // just before the handover, which the replay refuses.
    const auto start =
        static_cast<std::uint32_t>(std::ceil(rabbit::rules::TimesOfLevel(level).playFrom() * 1000));
    auto& moves = record.levels.emplace_back().moves;
    if (level > levels) {
      moves.push_back({rabbit::rules::DirectionIndex(rabbit::rules::kDown), start + 700, true});
      break;
    }
    // A road of n cells takes n - 1 moves. The first falls exactly on `start` and the third at
    // `start` + 1000.
    for (std::size_t i = 1; i < road.cells.size(); ++i) {
      const int direction = rabbit::rules::DirectionIndex(road.cells[i] - road.cells[i - 1]);
      moves.push_back({direction, start + static_cast<std::uint32_t>(500 * (i - 1)), true});
    }
  }
  return record;
}

// Takes the record by value, so writing the device into it leaves the caller's record as it was.
// The device given here replaces the one the moves were made for.
rabbit::rules::ReplayVerdict Verify(RunRecord record, int score, const char* device = kDevice) {
  record.deviceId = device;
  return rabbit::rules::VerifyScore(record, score);
}

TEST(RunReplay, AnHonestRunReplaysToItsScoreWholeOrFromALaterLevel) {
  const RunRecord fallen = HonestRun(6, true);
  const rabbit::rules::ReplayVerdict verdict = Verify(fallen, 6);
  EXPECT_TRUE(verdict.valid) << verdict.rule << " at " << verdict.level << "/" << verdict.move;
  EXPECT_TRUE(verdict.fell);

  // A best submitted on the way: the record so far ends with the level just cleared.
  const RunRecord soFar = HonestRun(4, false);
  EXPECT_TRUE(Verify(soFar, 4).valid);
  EXPECT_FALSE(Verify(soFar, 4).fell);
  // The next submission of the run carries only the levels since.
  EXPECT_TRUE(Verify(fallen.From(5), 6).valid);
  // The levels keep their numbers in the run, so the score claimed for the shortened record is
  // still the whole run's 6, not the 2 levels it clears.
  EXPECT_EQ(fallen.From(5).firstLevel, 5);

  // Swipes are taken at once, during a hop too.
  RunRecord swiped = HonestRun(3, false);
  // With `keyboard` left true, moves 50 ms apart would break the rule that a keyboard move waits
  // for the hop before it.
  for (auto& level : swiped.levels) {
    for (std::size_t i = 0; i < level.moves.size(); ++i) {
      level.moves[i].keyboard = false;
      // The first move keeps its own time (i = 0 adds nothing), so it can serve as the base for
      // the others while the loop rewrites them.
      level.moves[i].timeMs = level.moves[0].timeMs + static_cast<std::uint32_t>(50 * i);
    }
  }
  EXPECT_TRUE(Verify(swiped, 3).valid) << Verify(swiped, 3).rule;

  // Every cell of the road is safe: a swipe back onto the cell before and forward again, on
  // every level, changes nothing.
  RunRecord wandering = HonestRun(5, true);
  // Stops before the last level, which holds only the step into the water.
  for (std::size_t i = 0; i + 1 < wandering.levels.size(); ++i) {
    auto& moves = wandering.levels[i].moves;
    const std::size_t at = (moves.size() - 1) / 2;  // short of the end cell
    // Both extra moves share the time of the move they follow: equal times are still in order, and
    // as swipes they need no hop's wait. The next keyboard move comes 500 ms later, as before.
    const rabbit::rules::RecordedMove forward{moves[at].direction, moves[at].timeMs, false};
    // Opposite directions are two apart among the four, so 1 turns into 3 and 3 into 1.
    const rabbit::rules::RecordedMove back{(forward.direction + 2) % 4, forward.timeMs, false};
    moves.insert(moves.begin() + static_cast<std::ptrdiff_t>(at) + 1, {back, forward});
  }
  const rabbit::rules::ReplayVerdict wandered = Verify(wandering, 5);
  EXPECT_TRUE(wandered.valid) << wandered.rule << " at " << wandered.level << "/" << wandered.move;
  EXPECT_EQ(wandered.levelsCleared, 5);
}

TEST(RunReplay, RefusesEachForgeryWithItsRule) {
  struct Forgery {
    const char* what;
    // The score claimed for the record, which without a forgery clears 5 levels and falls on the
    // sixth.
    int score;
    std::function<void(RunRecord&)> forge;
    const char* device;
    // Empty where the roads themselves change: which rule breaks first then depends on the new
    // roads, so the test asks only that some rule is named.
    std::string rule;
    int level;
    // Counted from 1, so a change to moves[0] is reported as move 1. 0 stands for a refusal tied
    // to no move, and -1 makes `level` a lower bound.
    int move;
  };
  const std::vector<Forgery> forgeries = {
      {"a score raised by one", 6, [](RunRecord&) {}, kDevice,
       "the record clears 5 levels, not the 6 claimed", 6, 0},
      {"a move changed", 5,
       [](RunRecord& r) { r.levels[2].moves[0].direction = 2; },  // Down off the start
       kDevice, "a step into the water before the record's end", 3, 1},
      {"a level dropped", 5, [](RunRecord& r) { r.levels.erase(r.levels.begin() + 1); }, kDevice,
       "", 2, -1},
      {"a move before the road was handed over", 5,
       [](RunRecord& r) {
         // Shifting the whole level keeps its moves in order and 500 ms apart, so only the
         // handover rule is broken, at the first move.
         for (RecordedMove& m : r.levels[3].moves) m.timeMs -= 400;
       },
       kDevice, "a move before the road was handed over", 4, 1},
      {"a level faster than its hops", 5,
       [](RunRecord& r) {
         auto& moves = r.levels[4].moves;
         // The first move stays on time and the second comes 100 ms after it, so the refusal names
         // move 2.
         for (std::size_t i = 1; i < moves.size(); ++i) moves[i].timeMs = moves[0].timeMs + 100 * i;
       },
       kDevice, "a keyboard move sooner than a hop after the one before", 5, 2},
      {"moves out of time order", 5,
       [](RunRecord& r) { std::swap(r.levels[1].moves[0].timeMs, r.levels[1].moves[1].timeMs); },
       kDevice, "a move earlier than the one before", 2, 2},
      {"another device's record", 5, [](RunRecord&) {}, "0c3e2a77-1b4d-4f08-a2c9-6e5d4b3a2f10", "",
       1, -1},
      {"another run number", 5, [](RunRecord& r) { r.runNumber = kRunNumber + 1; }, kDevice, "", 1,
       -1},
  };
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    RunRecord record = HonestRun(5, true);
    f.forge(record);
    const rabbit::rules::ReplayVerdict verdict = Verify(record, f.score, f.device);
    EXPECT_FALSE(verdict.valid);
    EXPECT_FALSE(verdict.rule.empty());
    if (!f.rule.empty()) {
      EXPECT_EQ(verdict.rule, f.rule);
    }
    // Where a forgery's own road is gone, the replay breaks somewhere from that level on.
    if (f.move >= 0) {
      EXPECT_EQ(verdict.level, f.level);
      EXPECT_EQ(verdict.move, f.move);
    } else {
      EXPECT_GE(verdict.level, f.level);
    }
  }
}

TEST(RunRecordBytes, KeepEveryMoveAndRefuseWhatIsNoWholeRecord) {
  const RunRecord run = HonestRun(30, true);
  const std::string bytes = rabbit::rules::EncodeRunRecord(run);
  std::size_t moves = 0;
  for (const auto& level : run.levels) moves += level.moves.size();
  // The bound also has to cover the 36-character device id, more than the 16 spare bytes hold, so
  // the moves must average under three bytes.
  EXPECT_LE(bytes.size(), 16 + 3 * moves) << "a few bytes a move";

  RunRecord back;
  std::string problem;
  ASSERT_TRUE(rabbit::rules::DecodeRunRecord(bytes, back, problem)) << problem;
  EXPECT_EQ(back.runNumber, run.runNumber);
  EXPECT_EQ(back.deviceId, run.deviceId);
  EXPECT_FALSE(back.fixedSeed);
  EXPECT_EQ(back.firstLevel, 1);
  // An assertion that stops the test, since the loops below index `back` by the sizes of `run`.
  ASSERT_EQ(back.levels.size(), run.levels.size());
  for (std::size_t i = 0; i < run.levels.size(); ++i) {
    ASSERT_EQ(back.levels[i].moves.size(), run.levels[i].moves.size());
    for (std::size_t j = 0; j < run.levels[i].moves.size(); ++j) {
      const RecordedMove& a = run.levels[i].moves[j];
      const RecordedMove& b = back.levels[i].moves[j];
      EXPECT_TRUE(a.direction == b.direction && a.timeMs == b.timeMs && a.keyboard == b.keyboard)
          << "level " << i + 1 << " move " << j + 1;
    }
  }

  std::string newer = bytes;
  // The version byte follows the four-byte tag; the records written here carry 1.
  newer[4] = 2;
  RunRecord seeded = run;
  // Needs 40 bits, so a seed cut to 32 on the way would show.
  seeded.fixedSeed = 0xFFFFFFFFFFull;
  ASSERT_TRUE(
      rabbit::rules::DecodeRunRecord(rabbit::rules::EncodeRunRecord(seeded), back, problem));
  EXPECT_EQ(back.fixedSeed, seeded.fixedSeed);
  EXPECT_EQ(back.runSeed(), *seeded.fixedSeed);
  // Each case expects its exact message, which also pins the order of the checks: the oversized
  // record has bytes after its end too, yet must be refused for its size. The literals with
  // explicit lengths contain zero bytes or are cut to a set size; in the last, \x41 is 65,
  // matching the 65 letters, so the cap refuses it and not a shortage of bytes.
  const struct {
    const char* what;
    std::string bytes;
    std::string problem;
  } refused[] = {
      {"truncated", bytes.substr(0, bytes.size() - 1), "the record is truncated"},
      {"cut after its header", bytes.substr(0, 6), "the record is truncated"},
      {"oversized", bytes + std::string(rabbit::rules::kRunRecordCap, '\0'),
       "the record is larger than 1048576 bytes"},
      {"from a newer version", newer, "the record is from a newer version (2)"},
      {"not a record", "RRUM" + bytes.substr(4), "not a run record"},
      {"with bytes after its end", bytes + "x", "the record has bytes after its end"},
      {"a level count past its bytes", std::string("RRUN\x01\x04\x00\x00\x01\xff\xff\x03", 12),
       "the record is truncated"},
      {"a device id past its cap", std::string("RRUN\x01\x04\x41", 7) + std::string(65, 'a'),
       "the record's device id is damaged"},
  };
  for (const auto& r : refused) {
    RunRecord out;
    std::string why;
    EXPECT_FALSE(rabbit::rules::DecodeRunRecord(r.bytes, out, why)) << r.what;
    EXPECT_EQ(why, r.problem) << r.what;
  }
}

}  // namespace
