#include "rules/run_replay.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/road.h"
#include "rules/step_judgement.h"

namespace rabbit::rules {

namespace {

// Recorded times are whole milliseconds, cut down: a move may read up to this much early.
constexpr double kTimeToleranceMs = 1.0;

struct Replay {
  ReplayVerdict verdict;

  ReplayVerdict Broken(std::string rule, int level, int move) {
    verdict.valid = false;
    verdict.rule = std::move(rule);
    verdict.level = level;
    verdict.move = move;
    return verdict;
  }
};

}  // namespace

ReplayVerdict ReplayRun(const RunRecord& record, std::uint64_t runSeed, double hopSeconds) {
  Replay replay;
  ReplayVerdict& verdict = replay.verdict;
  verdict.levelsCleared = record.firstLevel - 1;
  const double hopMs = hopSeconds * 1000.0;
  for (std::size_t i = 0; i < record.levels.size(); ++i) {
    const int level = record.firstLevel + static_cast<int>(i);
    const bool lastLevel = i + 1 == record.levels.size();
    // Each road's shape is its own, wherever it begins: walk it from the origin.
    const Road road = SearchRoad(runSeed, level, {});
    // A searched road holds each cell once, so a step onto the road's next cell needs no look
    // further; the rows are built only for a step elsewhere, which an honest walk never makes.
    std::optional<RoadRows> rows;
    int index = 0;  // the road index of the rabbit's cell
    const double playFromMs = TimesOfLevel(level).playFrom() * 1000.0;
    Cell at = road.start;
    bool cleared = false;
    const std::vector<RecordedMove>& moves = record.levels[i].moves;
    for (std::size_t j = 0; j < moves.size(); ++j) {
      const RecordedMove& move = moves[j];
      const int number = static_cast<int>(j) + 1;
      if (cleared) return replay.Broken("a move after the level's end", level, number);
      if (move.timeMs + kTimeToleranceMs < playFromMs) {
        return replay.Broken("a move before the road was handed over", level, number);
      }
      const double sincePrevious =
          j > 0 ? static_cast<double>(move.timeMs) - static_cast<double>(moves[j - 1].timeMs) : 0;
      if (sincePrevious < 0)
        return replay.Broken("a move earlier than the one before", level, number);
      if (j > 0 && move.keyboard && sincePrevious + kTimeToleranceMs < hopMs) {
        return replay.Broken("a keyboard move sooner than a hop after the one before", level,
                             number);
      }
      at = at + kUnitMoves[static_cast<std::size_t>(move.direction & 3)];
      const std::size_t ahead = static_cast<std::size_t>(index) + 1;
      if (ahead < road.cells.size() && road.cells[ahead] == at) {
        index = static_cast<int>(ahead);
      } else {
        if (!rows) rows.emplace(road);
        index = rows->LandIndex(at);
      }
      const StepJudgement judged = JudgeStepAt(road, at, index);
      if (judged.outcome == StepOutcome::OffRoad) {
        if (!lastLevel || j + 1 != moves.size()) {
          return replay.Broken("a step into the water before the record's end", level, number);
        }
        verdict.fell = true;
      } else if (judged.outcome == StepOutcome::EndReached) {
        cleared = true;
      }
    }
    if (cleared) {
      verdict.levelsCleared = level;
    } else if (!lastLevel) {
      return replay.Broken("the level ends short of its road's end", level, 0);
    }
  }
  verdict.valid = true;
  return verdict;
}

ReplayVerdict VerifyScore(const RunRecord& record, int claimedScore) {
  ReplayVerdict verdict = ReplayRun(record, record.runSeed());
  if (verdict.valid && verdict.levelsCleared != claimedScore) {
    verdict.valid = false;
    verdict.rule = "the record clears " + std::to_string(verdict.levelsCleared) +
                   " levels, not the " + std::to_string(claimedScore) + " claimed";
    verdict.level = verdict.levelsCleared + 1;
    verdict.move = 0;
  }
  return verdict;
}

}  // namespace rabbit::rules
