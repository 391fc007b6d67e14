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
// present_ms is the mean share of the backend's Present, frames the frames of one pass, drawn
// the mean share of the frame's pixels drawn (1 when every frame is drawn whole; less where the
// window kept what stayed the same).
//
// DrawnHome/S/W times kHomeFrames frames of the "Home" scene of a player with a best of
// 180 once every carrot of the pile sleeps (settling it is not timed). Each pass opens the scene
// afresh with the same seed, so every pass shows the frames the recording holds: the rabbit
// blinks and the sparkles twinkle at random moments, and a later pass on the same scene would
// time frames the bare program never draws.
//
// VsyncedWindowCpu/S plays the session's first kSessionFrames frames once in a window at scale S
// with vsync on, as a player sees them: cpu_ms is the process's user + system time per frame,
// frame_ms the wall time per frame.
//
// With RR_DRAW_REPLAY_DIR set, the untimed pass also writes the SDL calls of its frames there
// (level_N.replay, session.replay, home.replay; _x3 at scale 3, _window in a window) for
// bare_sdl_sprites --replay, the same frames drawn by a bare SDL program. They are drawn call
// by call for it, with nothing kept between frames: how to draw them fastest is the bare
// program's own business.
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
#include "support/headless_phone.h"

namespace {

using bench_support::GameRun;

constexpr int kPlayFrames = 300;
constexpr int kSessionFrames = 600;
constexpr int kHomeFrames = 300;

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
    engine::sdl::BackendOptions options =
        testing_support::HeadlessPhoneOptions(static_cast<float>(scale));
    if (window) {
      // A window's points are its screen's pixels here; offscreen, the scale makes the pixels.
      options.headless = false;
      options.width *= scale;
      options.height *= scale;
    }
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
  double drawn = 0;
  std::vector<double> frames;

  void Add(const PassTimes& pass) {
    seconds += pass.seconds;
    present += pass.present;
    drawn += pass.drawn;
    frames.insert(frames.end(), pass.frames.begin(), pass.frames.end());
  }
};

// The share of the last frame's pixels that were drawn.
double DrawnShare(engine::sdl::SdlBackend& sdl, const engine::World& world) {
  const engine::ScreenInfo& screen = world.screen();
  const double area = static_cast<double>(screen.width) * screen.height;
  return area > 0 ? sdl.frameRenderer()->layers().drawnArea() / area : 0;
}

// Which frames a benchmark times, from a fresh scene.
struct Window {
  int level = 1;
  bool fromStart = false;  // the session: every frame from the scene's first
  int frames = 0;
  std::string replayName;
};

// Where the drawn frames go while a recording runs: written down call by call, nothing kept.
class Recording {
 public:
  Recording(OpenBackend& backend, bool record) : backend_(backend), record_(record) {}
  void Begin() {
    if (!record_) return;
    KeepLayers(false);
    sdl_call_recorder::Begin();
  }
  void End(const std::string& name) {
    if (!record_) return;
    const draw_replay::Replay replay = sdl_call_recorder::End();
    KeepLayers(true);
    const std::string path = *ReplayFolder() + "/" + name;
    std::string error;
    if (draw_replay::Write(replay, path, error)) {
      std::fprintf(stderr, "drawn_frame_bench: %zu frames, %zu pictures in %s\n",
                   replay.frames.size(), replay.pictures.size(), path.c_str());
    } else {
      std::fprintf(stderr, "drawn_frame_bench: %s\n", error.c_str());
    }
  }

 private:
  void KeepLayers(bool keep) {
    if (auto* renderer = backend_.sdl.frameRenderer()) renderer->KeepLayers(keep);
  }
  OpenBackend& backend_;
  bool record_;
};

// One pass: a fresh scene stepped untimed up to the window, then the window's frames timed.
PassTimes RunPass(OpenBackend& backend, const Window& window, bool record) {
  bench_support::TimedBackend timed(backend.sdl);
  Recording recording(backend, record);
  PassTimes times;
  const auto timedStep = [&](auto& run) {
    const double presentBefore = timed.seconds;
    const auto start = std::chrono::steady_clock::now();
    run.Step();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.seconds += seconds;
    times.present += timed.seconds - presentBefore;
    times.drawn += DrawnShare(backend.sdl, run.world);
    times.frames.push_back(seconds);
  };
  const auto timedFrames = [&] { return static_cast<int>(times.frames.size()); };

  if (window.fromStart) recording.Begin();
  GameRun run(timed, window.level);
  if (window.fromStart) {
    // The scene's first frame, which builds it, is not timed; it is recorded.
    while (timedFrames() + 1 < window.frames) timedStep(run);
  } else {
    while (!GameRun::Playing()) run.Step();
    recording.Begin();
    while (timedFrames() < window.frames && GameRun::Playing()) timedStep(run);
  }
  recording.End(window.replayName);
  return times;
}

void SetCounters(benchmark::State& state, PassTimes& total) {
  std::vector<double>& all = total.frames;
  if (all.empty()) return;
  std::sort(all.begin(), all.end());
  const double frames = static_cast<double>(all.size());
  state.counters["frame_ms"] = total.seconds * 1e3 / frames;
  state.counters["min_ms"] = all.front() * 1e3;
  state.counters["median_ms"] = all[all.size() / 2] * 1e3;
  state.counters["max_ms"] = all.back() * 1e3;
  state.counters["present_ms"] = total.present * 1e3 / frames;
  state.counters["drawn"] = total.drawn / frames;
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

// The suffix of a replay's name: _x3 at scale 3, _window in a window.
std::string ReplaySuffix(int scale, bool inWindow) {
  return std::string(scale > 1 ? "_x" + std::to_string(scale) : "") + (inWindow ? "_window" : "");
}

// The backend for a benchmark's arguments, or null with the benchmark skipped.
std::unique_ptr<OpenBackend> OpenFor(benchmark::State& state, int scale, bool inWindow) {
  if (inWindow && !HasDisplay()) {
    state.SkipWithError("no display for a window");
    return nullptr;
  }
  auto backend = std::make_unique<OpenBackend>(scale, inWindow);
  if (!backend->ok) {
    state.SkipWithError("no SDL renderer");
    return nullptr;
  }
  if (inWindow && !backend->accelerated) {
    state.SkipWithError("no accelerated renderer in a window (no display?)");
    return nullptr;
  }
  return backend;
}

// state.range(0) is the level (a session starts at level 1, as the app does), range(1) the
// device pixels per point, range(2) 1 for a window.
void DrawnFrame(benchmark::State& state, bool session) {
  const int level = static_cast<int>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const bool inWindow = state.range(2) != 0;
  const std::string suffix = ReplaySuffix(scale, inWindow);
  const Window window = session
                            ? Window{level, true, kSessionFrames, "session" + suffix + ".replay"}
                            : Window{level, false, kPlayFrames,
                                     "level_" + std::to_string(level) + suffix + ".replay"};
  const bench_support::QuietLog quiet;
  auto backend = OpenFor(state, scale, inWindow);
  if (!backend) return;
  // Google Benchmark may call this more than once; one recording of the frames is enough.
  static std::set<std::string> recorded;
  RunPass(*backend, window,
          sdl_call_recorder::enabled() && recorded.insert(window.replayName).second);

  PassTimes total;
  for (auto _ : state) {
    const PassTimes pass = RunPass(*backend, window, false);
    state.SetIterationTime(pass.seconds);
    total.Add(pass);
  }
  backend.reset();
  SetCounters(state, total);
}

// state.range(0) is the device pixels per point, range(1) 1 for a window.
void DrawnHome(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const bool inWindow = state.range(1) != 0;
  const bench_support::QuietLog quiet;
  auto backend = OpenFor(state, scale, inWindow);
  if (!backend) return;
  bench_support::TimedBackend timed(backend->sdl);
  // A fresh scene settled untimed, then its frames at rest; nothing when the pile never rests.
  const auto pass = [&](Recording* recording) -> std::optional<PassTimes> {
    bench_support::HomeRun run(timed);
    if (!run.SettlePile()) return std::nullopt;
    if (recording) recording->Begin();
    PassTimes times;
    for (int frame = 0; frame < kHomeFrames; ++frame) {
      const double presentBefore = timed.seconds;
      const auto start = std::chrono::steady_clock::now();
      run.Step();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      times.seconds += seconds;
      times.present += timed.seconds - presentBefore;
      times.drawn += DrawnShare(backend->sdl, run.world);
      times.frames.push_back(seconds);
    }
    return times;
  };
  static std::set<std::string> recorded;
  const std::string name = "home" + ReplaySuffix(scale, inWindow) + ".replay";
  Recording recording(*backend, sdl_call_recorder::enabled() && recorded.insert(name).second);
  if (!pass(&recording)) {
    state.SkipWithError("the pile never came to rest");
    return;
  }
  recording.End(name);
  PassTimes total;
  for (auto _ : state) {
    const std::optional<PassTimes> times = pass(nullptr);
    if (!times) {
      state.SkipWithError("the pile never came to rest");
      return;
    }
    state.SetIterationTime(times->seconds);
    total.Add(*times);
  }
  backend.reset();
  SetCounters(state, total);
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
BENCHMARK(DrawnHome)
    ->ArgNames({"scale", "window"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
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
