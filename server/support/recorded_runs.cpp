/*
 * Computes run records without playing: each level's road is searched from the run's seed, and
 * each pair of neighbouring cells becomes one timed move. A finished record can also be cut back
 * to an earlier level.
 */
#include "recorded_runs.h"

#include <cmath>

#include "rules/level_times.h"
#include "rules/road.h"

namespace board {

namespace rules = rabbit::rules;

rules::RunRecord PlayedRun(const std::string& deviceId, std::uint64_t runNumber, int levels,
                           bool fallAfter, std::optional<std::uint64_t> fixedSeed) {
  rules::RunRecord record;
  record.runNumber = runNumber;
  record.deviceId = deviceId;
  record.fixedSeed = fixedSeed;
  const std::uint64_t seed = record.runSeed();
  for (int level = 1; level <= levels + (fallAfter ? 1 : 0); ++level) {
    // Seconds become milliseconds rounded up, so no move is stamped before play opens.
    const auto start =
        static_cast<std::uint32_t>(std::ceil(rules::TimesOfLevel(level).playFrom() * 1000));
    auto& moves = record.levels.emplace_back().moves;
    if (level > levels) {
      // Down from the start is off every road: roads climb.
      moves.push_back({rules::DirectionIndex(rules::kDown), start + 700, true});
      break;
    }
    const rules::Road road = rules::SearchRoad(seed, level, {});
    // A road of n cells gives n - 1 moves; the first falls on start itself and the third (i = 3)
    // on start + 1000.
    for (std::size_t i = 1; i < road.cells.size(); ++i) {
      const int direction = rules::DirectionIndex(road.cells[i] - road.cells[i - 1]);
      moves.push_back({direction, start + static_cast<std::uint32_t>(500 * (i - 1)), true});
    }
  }
  return record;
}

rules::RunRecord UpToLevel(rules::RunRecord run, int level) {
  // With firstLevel 1 and level 3, three levels stay. The level must lie within the run, since
  // resize would append empty levels for a higher one.
  run.levels.resize(static_cast<std::size_t>(level - run.firstLevel + 1));
  return run;
}

}  // namespace board
