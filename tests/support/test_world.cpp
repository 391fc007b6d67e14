#include "support/test_world.h"

#include "platform/core/random.h"

namespace testing_support {

TestWorld::TestWorld(std::uint32_t seed)
    : preferences(std::make_unique<engine::Preferences>(dataDir.path())) {
  engine::Random::Seed(seed);
  world.SetPreferences(preferences.get());
  world.SetFrameSink(&backend);
  world.assets().SetFolder(std::string(RR_SOURCE_DIR) + "/data");
  world.spriteCatalog().Load(std::string(RR_SOURCE_DIR) + "/data/art/sprites.json");
}

TestWorld::~TestWorld() {
  // The world's objects may still write preferences as they go.
  world.SetPreferences(nullptr);
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    input.Feed(nextFrame(), world.input());
    if (afterInput) afterInput(world.input());
    world.Step(kFrame);
  }
}

void TestWorld::StepSeconds(double seconds) {
  const double end = world.clock().time + seconds - 1e-9;
  while (world.clock().time < end) Step();
}

void TestWorld::ReopenPreferences() {
  world.SetPreferences(nullptr);
  preferences = std::make_unique<engine::Preferences>(dataDir.path());
  world.SetPreferences(preferences.get());
}

}  // namespace testing_support
