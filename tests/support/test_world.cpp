/*
 * Sets up a seeded game world and advances it frame by frame through RunFrame. The world is handed
 * a plain pointer to the preferences, so it is detached before they are destroyed or replaced.
 */
#include "support/test_world.h"

#include "app/game_setup.h"
#include "game/run_book.h"
#include "platform/core/random.h"
#include "platform/frame/world_setup.h"

namespace testing_support {

TestWorld::TestWorld(std::uint32_t seed)
    : preferences(std::make_unique<engine::Preferences>(dataDir.path())) {
  engine::Random::Seed(seed);
  rabbit::RunBook::Shared().KeepNumbersIn("");
  rabbit::RunBook::Shared().UseFixedSeeds(seed);
  engine::SetUpWorld(world, backend, rabbit::GameWorldSetup(preferences.get()));
}

TestWorld::~TestWorld() {
  // The world's objects may still write preferences as they go.
  world.SetPreferences(nullptr);
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine::RunFrame(world, backend, afterInput);
}

void TestWorld::StepSeconds(double seconds) {
  // The 1e-9 absorbs rounding in the summed frame times, so a clock a hair short of the end
  // doesn't cost an extra frame.
  const double end = world.clock().time + seconds - 1e-9;
  while (world.clock().time < end) Step();
}

void TestWorld::ReopenPreferences() {
  world.SetPreferences(nullptr);
  preferences = std::make_unique<engine::Preferences>(dataDir.path());
  world.SetPreferences(preferences.get());
}

}  // namespace testing_support
