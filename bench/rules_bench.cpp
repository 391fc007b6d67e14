// The rules core's road search by level, as a plain function (what the map pays for its road
// inside one frame; every road starts where the last one ended, as in a long run), and the
// replay of whole runs to level 10, 50 and 200 as the leaderboard service verifies them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/level_times.h"
#include "rules/road.h"
#include "rules/run_record.h"
#include "rules/run_replay.h"

namespace {

void BM_SearchRoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::uint64_t runSeed = 1;
  rabbit::rules::Cell start;
  for (auto _ : state) {
    const rabbit::rules::Road road = rabbit::rules::SearchRoad(runSeed++, level, start);
    start = road.end;
    benchmark::DoNotOptimize(start);
  }
  state.SetItemsProcessed(state.iterations() * (level + 2));  // road cells
}
BENCHMARK(BM_SearchRoad)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A careful player's whole run to `levels`, every road walked by the keyboard half a second a
// hop from the moment it is handed over: what the service replays for one submission.
rabbit::rules::RunRecord WalkedRun(std::uint64_t seed, int levels) {
  rabbit::rules::RunRecord record;
  record.fixedSeed = seed;
  for (int level = 1; level <= levels; ++level) {
    const rabbit::rules::Road road = rabbit::rules::SearchRoad(seed, level, {});
    const auto start =
        static_cast<std::uint32_t>(rabbit::rules::TimesOfLevel(level).playFrom() * 1000 + 1);
    auto& moves = record.levels.emplace_back().moves;
    for (std::size_t i = 1; i < road.cells.size(); ++i) {
      moves.push_back({rabbit::rules::DirectionIndex(road.cells[i] - road.cells[i - 1]),
                       start + static_cast<std::uint32_t>(500 * (i - 1)), true});
    }
  }
  return record;
}

// The service's work for one submission with its record: the bytes read, every level's road
// rebuilt and every move judged and timed. Each pass replays another run (of 64, round and
// round), as the service does: one run replayed over and over lets the processor learn its
// roads' every turn, and shows half the cost.
void BM_VerifyRun(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  std::vector<std::string> runs;
  for (std::uint64_t seed = 1; seed <= 64; ++seed) {
    runs.push_back(rabbit::rules::EncodeRunRecord(WalkedRun(seed * 7919, levels)));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& bytes = runs[next++ % runs.size()];
    rabbit::rules::RunRecord record;
    std::string problem;
    const bool read = rabbit::rules::DecodeRunRecord(bytes, record, problem);
    const rabbit::rules::ReplayVerdict verdict = rabbit::rules::VerifyScore(record, levels);
    if (!read || !verdict.valid) state.SkipWithError("the walked run does not verify");
    benchmark::DoNotOptimize(verdict.levelsCleared);
  }
  state.counters["record_bytes"] = static_cast<double>(runs.front().size());
}
BENCHMARK(BM_VerifyRun)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
