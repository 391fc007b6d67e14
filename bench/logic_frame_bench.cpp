// The logic of one frame of the "Game" scene: a whole World::Step with the null backend, which
// draws no pixels but still builds the draw lists a drawing backend is handed. Frames are timed
// one at a time while a level's road is being built (from the scene's second frame, after the
// one that builds it, until the rabbit may move) and while the bot hops along it (until it
// reaches the carrot).
//
// Counters: worst_us is the slowest single frame, present_us the mean share of the backend's
// Present (the draw lists built), sprites the mean length of the sprite draw list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "backends/null/null_backend.h"
#include "game_run.h"

namespace {

using bench_support::GameRun;

enum class Phase { Building, Playing };

// Where the current scene stands; a scene that has left the timed phase is replaced.
class PhaseTracker {
 public:
  explicit PhaseTracker(Phase phase) : phase_(phase) {}

  // Steps `run` until its next frame belongs to the phase, replacing it (level `level`) once
  // it has left the phase for good.
  void Reach(std::unique_ptr<GameRun>& run, engine::Backend& backend, int level) {
    for (;;) {
      if (!run) {
        run = std::make_unique<GameRun>(backend, level);
        played_ = false;
      }
      const bool playing = GameRun::Playing();
      played_ = played_ || playing;
      const bool building = !played_;
      if (phase_ == Phase::Building ? building : playing) return;
      if (played_) {
        run.reset();
      } else {
        run->Step();
      }
    }
  }

 private:
  Phase phase_;
  bool played_ = false;
};

void LogicFrame(benchmark::State& state, Phase phase) {
  const int level = static_cast<int>(state.range(0));
  const bench_support::QuietLog quiet;
  engine::NullBackend backend;
  bench_support::TimedBackend timed(backend);
  std::unique_ptr<GameRun> run;
  PhaseTracker tracker(phase);
  double worst = 0;
  double present = 0;
  double sprites = 0;
  for (auto _ : state) {
    tracker.Reach(run, timed, level);
    const double presentBefore = timed.seconds;
    const auto start = std::chrono::steady_clock::now();
    run->Step();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
    present += timed.seconds - presentBefore;
    sprites += static_cast<double>(backend.drawList().size());
  }
  run.reset();
  state.counters["worst_us"] = worst * 1e6;
  const double frames = static_cast<double>(state.iterations());
  state.counters["present_us"] = present * 1e6 / frames;
  state.counters["sprites"] = sprites / frames;
}

BENCHMARK_CAPTURE(LogicFrame, building, Phase::Building)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LogicFrame, playing, Phase::Playing)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
