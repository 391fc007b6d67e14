#include "app/game_app.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "backends/null/null_backend.h"
#include "backends/sdl/sdl_backend.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"
#include "platform/storage/text_file.h"
#include "scenes/game_scene.h"
#include "scenes/home_scene.h"
#include "scenes/story_scene.h"

namespace rabbit {

namespace {

// Headless runs step fixed frames, so a seed replays the same game at any speed.
constexpr float kFixedStep = 1.0f / 60.0f;
// A window dragged or a machine asleep must not make one frame leap over a whole hop.
constexpr float kLongestFrame = 0.1f;

}  // namespace

int RunGame(const AppOptions& options) {
  // The settings belong to the leaderboard client; a path that cannot be read is a mistake
  // worth stopping for rather than a run that silently never submits.
  if (!options.settingsFile.empty() && !engine::ReadTextFile(options.settingsFile)) {
    std::fprintf(stderr, "rabbit-road: cannot read the settings file '%s'\n",
                 options.settingsFile.c_str());
    return 2;
  }
  if (options.seed) {
    engine::Random::Seed(*options.seed);
  } else {
    engine::Random::SeedFromOs();
  }
  engine::Preferences preferences(options.dataDir.empty() ? engine::Preferences::DefaultFolder()
                                                          : options.dataDir);
  engine::World world;
  world.SetPreferences(&preferences);
  world.assets().SetFolder(RR_DATA_DIR);

  engine::sdl::BackendOptions backendOptions;
  backendOptions.headless = options.headless;
  backendOptions.dataFolder = RR_DATA_DIR;
  backendOptions.vsync = !options.headless;
  engine::sdl::SdlBackend sdl;
  engine::NullBackend null;
  const bool drawing = sdl.Init(backendOptions, world);
  if (drawing) {
    world.SetFrameSink(&sdl.sink());
  } else if (options.headless) {
    engine::Log::Error("No offscreen renderer; running without pictures");
    world.spriteCatalog().Load(std::string(RR_DATA_DIR) + "/art/sprites.json");
    world.SetFrameSink(&null);
  } else {
    engine::Log::Error("No window could be opened; try --headless");
    return 1;
  }

  world.RegisterScene(kHomeSceneName, BuildHomeScene);
  world.RegisterScene(kStorySceneName, BuildStoryScene);
  world.RegisterScene(kGameSceneName, BuildGameScene);
  // The home screen opens first: it brings the loader and the rest that live for the whole run.
  world.LoadScene(kHomeSceneName);
  std::unique_ptr<Autoplay> bot;
  if (options.autoplay) bot = std::make_unique<Autoplay>(options.autoplayFailAt);

  Uint64 last = SDL_GetPerformanceCounter();
  for (long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    world.input().BeginFrame();
    if (drawing && !sdl.PumpEvents(world.input())) break;
    if (bot) bot->Feed(world, world.input());
    float step = kFixedStep;
    if (!options.headless) {
      const Uint64 now = SDL_GetPerformanceCounter();
      step = std::min(kLongestFrame, static_cast<float>(now - last) /
                                         static_cast<float>(SDL_GetPerformanceFrequency()));
      last = now;
    }
    world.Step(step);
    if (drawing) sdl.SyncAudio(world.audio());
  }

  int status = 0;
  if (!options.screenshot.empty()) {
    if (!drawing || !sdl.SaveScreenshot(options.screenshot)) {
      engine::Log::Error("Could not write the screenshot " + options.screenshot);
      status = 1;
    }
  }
  world.SetPreferences(nullptr);
  preferences.Flush();
  return status;
}

}  // namespace rabbit
