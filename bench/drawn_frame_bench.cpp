// The game's drawn frame: the app's loop (events, bot, step with present, sound) on the SDL
// backend as the app opens it headless: software renderer, offscreen, 390×844.
//
// DrawnFrame/play/N times the frames of level N's play, from the frame the rabbit may move
// until it reaches the carrot, at most kPlayFrames of them. DrawnFrame/session/1 times the
// first kSessionFrames frames of a new game as rabbit-road --headless --autoplay --seed 1 plays
// them, all but the first, which builds the scene. Each pass replays the same frames from a
// fresh scene; the backend, and with it the pictures it has rasterized, stays open across
// passes, as in a long session. An untimed pass comes first.
//
// Counters: frame_ms is the mean frame, present_ms its share in the backend's Present, worst_ms
// the slowest frame, frames the frames of one pass.
//
// With RR_DRAW_REPLAY_DIR set, the untimed pass also writes the SDL calls of its frames there
// (level_N.replay, session.replay) for bare_sdl_sprites --replay, the same frames drawn by a
// bare SDL program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "game_run.h"
#include "sdl_call_recorder.h"

namespace {

using bench_support::GameRun;

constexpr int kPlayFrames = 300;
constexpr int kSessionFrames = 600;

std::optional<std::string> ReplayFolder() {
  const char* folder = std::getenv("RR_DRAW_REPLAY_DIR");
  if (!folder || !*folder) return std::nullopt;
  return std::string(folder);
}

// The backend as the app opens it headless; it stays open across the scenes it shows.
class OpenBackend {
 public:
  OpenBackend() {
    if (ReplayFolder()) sdl_call_recorder::Enable();
    engine::sdl::BackendOptions options;
    options.headless = true;
    options.width = static_cast<int>(rabbit::kReferenceScreen.x);
    options.height = static_cast<int>(rabbit::kReferenceScreen.y);
    options.dataFolder = RR_DATA_DIR;
    options.vsync = false;
    ok = sdl.Init(options);
  }

  engine::sdl::SdlBackend sdl;
  bool ok = false;
};

struct PassTimes {
  double seconds = 0;
  double present = 0;
  double worst = 0;
  int frames = 0;
};

// Which frames a benchmark times, from a fresh scene.
struct Window {
  int level = 1;
  bool fromStart = false;  // the session: every frame from the scene's first
  int frames = 0;
  std::string replayName;
};

// One pass: a fresh scene stepped untimed up to the window, then the window's frames timed.
PassTimes RunPass(OpenBackend& backend, const Window& window, bool record) {
  bench_support::TimedBackend timed(backend.sdl);
  PassTimes times;
  const auto timedStep = [&](GameRun& run) {
    const double presentBefore = timed.seconds;
    const auto start = std::chrono::steady_clock::now();
    run.Step();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.seconds += seconds;
    times.present += timed.seconds - presentBefore;
    times.worst = std::max(times.worst, seconds);
    ++times.frames;
  };

  if (record && window.fromStart) sdl_call_recorder::Begin();
  GameRun run(timed, window.level);
  if (window.fromStart) {
    // The scene's first frame, which builds it, is not timed; it is recorded.
    while (times.frames + 1 < window.frames) timedStep(run);
  } else {
    while (!GameRun::Playing()) run.Step();
    if (record) sdl_call_recorder::Begin();
    while (times.frames < window.frames && GameRun::Playing()) timedStep(run);
  }
  if (record) {
    const draw_replay::Replay replay = sdl_call_recorder::End();
    const std::string path = *ReplayFolder() + "/" + window.replayName;
    std::string error;
    if (draw_replay::Write(replay, path, error)) {
      std::fprintf(stderr, "drawn_frame_bench: %zu frames, %zu pictures in %s\n",
                   replay.frames.size(), replay.pictures.size(), path.c_str());
    } else {
      std::fprintf(stderr, "drawn_frame_bench: %s\n", error.c_str());
    }
  }
  return times;
}

// state.range(0) is the level; a session starts at level 1, as the app does.
void DrawnFrame(benchmark::State& state, bool session) {
  const int level = static_cast<int>(state.range(0));
  const Window window =
      session ? Window{level, true, kSessionFrames, "session.replay"}
              : Window{level, false, kPlayFrames, "level_" + std::to_string(level) + ".replay"};
  const bench_support::QuietLog quiet;
  auto backend = std::make_unique<OpenBackend>();
  if (!backend->ok) {
    state.SkipWithError("no offscreen SDL renderer");
    return;
  }
  // Google Benchmark may call this more than once; one recording of the frames is enough.
  static std::set<std::string> recorded;
  RunPass(*backend, window,
          sdl_call_recorder::enabled() && recorded.insert(window.replayName).second);

  PassTimes total;
  for (auto _ : state) {
    const PassTimes pass = RunPass(*backend, window, false);
    state.SetIterationTime(pass.seconds);
    total.seconds += pass.seconds;
    total.present += pass.present;
    total.worst = std::max(total.worst, pass.worst);
    total.frames += pass.frames;
  }
  backend.reset();
  const double frames = std::max(1, total.frames);
  state.counters["frame_ms"] = total.seconds * 1e3 / frames;
  state.counters["present_ms"] = total.present * 1e3 / frames;
  state.counters["worst_ms"] = total.worst * 1e3;
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(DrawnFrame, play, false)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawnFrame, session, true)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
