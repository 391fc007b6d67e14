// The game's drawn frame: the app's loop (events, bot, step with present, sound) on the SDL
// backend, the 390×844-point phone drawn at 1 or 3 device pixels per point (390×844 or
// 1170×2532 pixels), either as the app opens it headless (software renderer, offscreen) or in
// a window with the accelerated renderer and no vsync (run it under a display, Xvfb will do;
// without one the window cases are skipped).
//
// DrawnFrame/play/N/S/W times the frames of level N's play at scale S, in a window when W is 1,
// from the frame the rabbit may move until it reaches the carrot, at most kPlayFrames of them.
// DrawnFrame/session/1/S/W times the first kSessionFrames frames of a new game as
// rabbit-road --headless --autoplay --seed 1 plays them, all but the first, which builds the
// scene. Each pass replays the same frames from a fresh scene; the backend, and with it the
// pictures it has rasterized, stays open across passes, as in a long session. An untimed pass
// comes first.
//
// Counters: frame_ms is the mean frame, min_ms, median_ms and max_ms spread it out,
// present_ms is the mean share of the backend's Present, frames the frames of one pass.
//
// VsyncedWindowCpu/S plays the session's first kSessionFrames frames once in a window at scale S
// with vsync on, as a player sees them: cpu_ms is the process's user + system time per frame,
// frame_ms the wall time per frame.
//
// With RR_DRAW_REPLAY_DIR set, the untimed pass also writes the SDL calls of its frames there
// (level_N.replay, session.replay; _x3 at scale 3, _window in a window) for bare_sdl_sprites
// --replay, the same frames drawn by a bare SDL program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "cpu_seconds.h"
#include "game_run.h"
#include "sdl_call_recorder.h"

namespace {

using bench_support::GameRun;

constexpr int kPlayFrames = 300;
constexpr int kSessionFrames = 600;

// A window needs a display; SDL's offscreen and dummy drivers have none to show it on.
bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
}

std::optional<std::string> ReplayFolder() {
  const char* folder = std::getenv("RR_DRAW_REPLAY_DIR");
  if (!folder || !*folder) return std::nullopt;
  return std::string(folder);
}

// The backend as the app opens it, headless or in a window; it stays open across the scenes it
// shows.
class OpenBackend {
 public:
  OpenBackend(int scale, bool window) {
    if (ReplayFolder()) sdl_call_recorder::Enable();
    engine::sdl::BackendOptions options;
    options.headless = !window;
    // A window's points are its screen's pixels here; offscreen, the scale makes the pixels.
    const int points = window ? scale : 1;
    options.width = static_cast<int>(rabbit::kReferenceScreen.x) * points;
    options.height = static_cast<int>(rabbit::kReferenceScreen.y) * points;
    options.pixelScale = static_cast<float>(scale);
    options.dataFolder = RR_DATA_DIR;
    options.vsync = false;
    ok = sdl.Init(options);
    SDL_RendererInfo info;
    accelerated = ok && SDL_GetRendererInfo(SDL_GetRenderer(sdl.window()), &info) == 0 &&
                  (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  }

  engine::sdl::SdlBackend sdl;
  bool ok = false;
  bool accelerated = false;
};

struct PassTimes {
  double seconds = 0;
  double present = 0;
  std::vector<double> frames;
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
    times.frames.push_back(seconds);
  };
  const auto timedFrames = [&] { return static_cast<int>(times.frames.size()); };

  if (record && window.fromStart) sdl_call_recorder::Begin();
  GameRun run(timed, window.level);
  if (window.fromStart) {
    // The scene's first frame, which builds it, is not timed; it is recorded.
    while (timedFrames() + 1 < window.frames) timedStep(run);
  } else {
    while (!GameRun::Playing()) run.Step();
    if (record) sdl_call_recorder::Begin();
    while (timedFrames() < window.frames && GameRun::Playing()) timedStep(run);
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

// state.range(0) is the level (a session starts at level 1, as the app does), range(1) the
// device pixels per point, range(2) 1 for a window.
void DrawnFrame(benchmark::State& state, bool session) {
  const int level = static_cast<int>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const bool inWindow = state.range(2) != 0;
  const std::string suffix =
      std::string(scale > 1 ? "_x" + std::to_string(scale) : "") + (inWindow ? "_window" : "");
  const Window window = session
                            ? Window{level, true, kSessionFrames, "session" + suffix + ".replay"}
                            : Window{level, false, kPlayFrames,
                                     "level_" + std::to_string(level) + suffix + ".replay"};
  if (inWindow && !HasDisplay()) {
    state.SkipWithError("no display for a window");
    return;
  }
  const bench_support::QuietLog quiet;
  auto backend = std::make_unique<OpenBackend>(scale, inWindow);
  if (!backend->ok) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  if (inWindow && !backend->accelerated) {
    state.SkipWithError("no accelerated renderer in a window (no display?)");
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
    total.frames.insert(total.frames.end(), pass.frames.begin(), pass.frames.end());
  }
  backend.reset();
  std::vector<double>& all = total.frames;
  if (all.empty()) return;
  std::sort(all.begin(), all.end());
  const double frames = static_cast<double>(all.size());
  state.counters["frame_ms"] = total.seconds * 1e3 / frames;
  state.counters["min_ms"] = all.front() * 1e3;
  state.counters["median_ms"] = all[all.size() / 2] * 1e3;
  state.counters["max_ms"] = all.back() * 1e3;
  state.counters["present_ms"] = total.present * 1e3 / frames;
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

void VsyncedWindowCpu(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  if (!HasDisplay()) {
    state.SkipWithError("no display for a window");
    return;
  }
  const bench_support::QuietLog quiet;
  engine::sdl::SdlBackend sdl;
  engine::sdl::BackendOptions options;
  options.width = static_cast<int>(rabbit::kReferenceScreen.x) * scale;
  options.height = static_cast<int>(rabbit::kReferenceScreen.y) * scale;
  options.dataFolder = RR_DATA_DIR;
  options.vsync = true;
  SDL_RendererInfo info;
  if (!sdl.Init(options) || SDL_GetRendererInfo(SDL_GetRenderer(sdl.window()), &info) != 0 ||
      !(info.flags & SDL_RENDERER_ACCELERATED)) {
    state.SkipWithError("no accelerated renderer in a window (no display?)");
    return;
  }
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    GameRun run(sdl, 1);
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; frame < kSessionFrames; ++frame) run.Step();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    wall += seconds;
    cpu += CpuSeconds() - cpuStart;
  }
  const double frames = static_cast<double>(state.iterations()) * (kSessionFrames - 1);
  state.counters["cpu_ms"] = cpu * 1e3 / frames;
  state.counters["frame_ms"] = wall * 1e3 / frames;
}

BENCHMARK(VsyncedWindowCpu)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(DrawnFrame, play, false)
    ->ArgNames({"level", "scale", "window"})
    ->Args({1, 1, 0})
    ->Args({10, 1, 0})
    ->Args({50, 1, 0})
    ->Args({10, 3, 0})
    ->Args({10, 1, 1})
    ->Args({10, 3, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawnFrame, session, true)
    ->ArgNames({"level", "scale", "window"})
    ->Args({1, 1, 0})
    ->Args({1, 3, 0})
    ->Args({1, 3, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
