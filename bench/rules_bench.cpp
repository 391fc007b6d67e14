// The rules core's road search by level, as a plain function: what the map pays for its road
// inside one frame, and what a replay pays per level it rebuilds. Every road starts where the
// last one ended, as in a long run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rules/road.h"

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
