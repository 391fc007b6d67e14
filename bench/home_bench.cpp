// The "Home" scene's logic frame with a full pile of 180 rescued carrots (the null backend, no
// pictures): while the carrots fall and settle, and once the pile is at rest asleep; and a scene
// change between "Home" and "Game" (the old scene freed, the new one built, woken and stepped
// once).
//
// Counters: worst_us is the slowest single frame; awake the mean number of bodies still moving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "backends/null/null_backend.h"
#include "game_run.h"

namespace {

// A player with a best of 180 on the null backend, which is made first.
struct NullBackendHolder {
  engine::NullBackend backend;
};
class HomeRun : private NullBackendHolder, public bench_support::HomeRun {
 public:
  HomeRun() : bench_support::HomeRun(backend) {}
};

double Microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void HomeFrameSettling(benchmark::State& state) {
  const bench_support::QuietLog quiet;
  auto run = std::make_unique<HomeRun>();
  double worst = 0, awake = 0, frames = 0;
  for (auto _ : state) {
    if (run->Awake() == 0) {
      state.PauseTiming();
      run = std::make_unique<HomeRun>();
      state.ResumeTiming();
    }
    awake += static_cast<double>(run->Awake());
    const auto start = std::chrono::steady_clock::now();
    run->Step();
    worst = std::max(worst, Microseconds(std::chrono::steady_clock::now() - start));
    ++frames;
  }
  state.counters["worst_us"] = worst;
  state.counters["awake"] = awake / std::max(1.0, frames);
}
BENCHMARK(HomeFrameSettling)->Unit(benchmark::kMicrosecond);

void HomeFrameAtRest(benchmark::State& state) {
  const bench_support::QuietLog quiet;
  HomeRun run;
  for (int i = 0; i < 60 * 60 && run.Awake() > 0; ++i) run.Step();
  if (run.Awake() > 0) state.SkipWithError("the pile never came to rest");
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run.Step();
    worst = std::max(worst, Microseconds(std::chrono::steady_clock::now() - start));
  }
  state.counters["worst_us"] = worst;
}
BENCHMARK(HomeFrameAtRest)->Unit(benchmark::kMicrosecond);

void SceneChange(benchmark::State& state) {
  const bench_support::QuietLog quiet;
  HomeRun run;
  bool home = true;
  for (auto _ : state) {
    home = !home;
    run.world.LoadScene(home ? rabbit::kHomeSceneName : rabbit::kGameSceneName);
    run.Step();
  }
}
BENCHMARK(SceneChange)->Unit(benchmark::kMicrosecond);

}  // namespace
