#include "app/game_app.h"

#include <memory>

#include "app/autoplay.h"
#include "backends/null/null_backend.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/world.h"
#include "scenes/game_scene.h"

namespace rabbit {

namespace {
constexpr float kFixedStep = 1.0f / 60.0f;
}

int RunGame(const AppOptions& options) {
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
  world.spriteCatalog().Load(std::string(RR_DATA_DIR) + "/art/sprites.json");
  world.RegisterScene(kGameSceneName, BuildGameScene);
  world.LoadScene(kGameSceneName);

  engine::NullBackend backend;
  world.SetFrameSink(&backend);
  std::unique_ptr<Autoplay> bot;
  if (options.autoplay) bot = std::make_unique<Autoplay>(options.autoplayFailAt);

  for (long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    world.input().BeginFrame();
    if (bot) bot->Feed(world.input());
    world.Step(kFixedStep);
  }
  world.SetPreferences(nullptr);
  preferences.Flush();
  return 0;
}

}  // namespace rabbit
