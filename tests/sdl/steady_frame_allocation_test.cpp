// The real process's steady frames: the game on the SDL backend, offscreen, drawing every frame
// through SDL's software renderer, SDL_image's textures and SDL_ttf's labels. Once a level is
// under way, and once the home screen's pile is at rest, nothing in a frame asks the heap for
// memory: not the game, not the drawing, not SDL's present.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "backends/sdl/sdl_backend.h"
#include "game/run_book.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/frame/run_frame.h"
#include "platform/frame/world_setup.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "scenes/scene_table.h"
#include "support/allocation_counter.h"
#include "support/headless_phone.h"
#include "support/heap_allocation_counter.h"
#include "support/temp_dir.h"

namespace {

bool Playing() {
  const rabbit::PlayerController* player = rabbit::PlayerController::Instance.Get();
  return player && player->CanControl;
}

// Steps while `step` says to go on, at most `most` frames, counting both ways: operator new,
// and every heap allocation where the build can count them. Returns the frames stepped.
template <class StepFunction>
int ExpectNoAllocations(int most, StepFunction step, const std::string& what) {
  const std::size_t newsBefore = testing_support::AllocationCount();
  testing_support::CountHeapAllocationsOfThisThread();
  int frames = 0;
  while (frames < most && step()) ++frames;
  const auto heap = testing_support::HeapAllocationsCounted();
  testing_support::StopCountingHeapAllocations();
  const std::size_t news = testing_support::AllocationCount() - newsBefore;
  EXPECT_EQ(news, 0u) << "operator new over " << frames << " frames of " << what;
  if (heap) {
    EXPECT_EQ(*heap, 0u) << "heap allocations over " << frames << " frames of " << what;
  }
  return frames;
}

TEST(SteadyDrawnPlay, HoppingALevelToItsEndAllocatesNothingAtEitherDensity) {
  for (const float scale : {1.0f, 3.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // Log lines are the sink's memory, not the game's: the count runs with a silent one.
    const auto previous = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::sdl::SdlBackend sdl;
    ASSERT_TRUE(sdl.Init(testing_support::HeadlessPhoneOptions(scale)));
    engine::Random::Seed(1);
    rabbit::RunBook::Shared().UseFixedSeeds(1);
    engine::World world;
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(nullptr));
    rabbit::OpenGameScenes(world, {}, rabbit::kGameSceneName);
    rabbit::Autoplay bot;
    const engine::FrameInputHook feed = [&bot](engine::Input& input) { bot.Feed(input); };

    // Warm-up: the first two levels played through, so every picture, size, tint and label they
    // show has been rasterized; then the same game from a fresh scene, up to the second road
    // laid (its tiles are new objects), whose play is counted.
    const auto playUntil = [&](const std::string& wanted) {
      bool seen = false;
      engine::Log::SetSink([&seen, &wanted](engine::LogLevel, std::string_view line) {
        seen = seen || line == wanted;
      });
      for (int frame = 0; frame < 60 * 60 && !seen; ++frame) engine::RunFrame(world, sdl, feed);
      engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
      return seen;
    };
    ASSERT_TRUE(playUntil("Finished! Next level: 3"));
    engine::Random::Seed(1);
    rabbit::RunBook::Shared().UseFixedSeeds(1);
    world.LoadScene(rabbit::kGameSceneName);
    ASSERT_TRUE(playUntil("Finished! Next level: 2"));
    for (int frame = 0; frame < 60 * 20 && !Playing(); ++frame) engine::RunFrame(world, sdl, feed);
    ASSERT_TRUE(Playing());

    const int frames = ExpectNoAllocations(
        60 * 30,
        [&] {
          if (!Playing()) return false;
          engine::RunFrame(world, sdl, feed);
          return true;
        },
        "play");
    engine::Log::SetSink(previous);
    EXPECT_GT(frames, 60) << "a level's road takes more than a second to hop";
  }
}

// The pile of a best of 180, its covers and buttons, with the rabbit on the beach and the glow
// over the buttons still moving: at rest, the frames copy the pile from what was kept instead
// of turning 180 carrots again (SDL's software renderer allocates nine times for every turned
// copy), textures the cache lets go elsewhere leave what was kept alone, and the glow pulsing
// from a little to a lot larger than its picture is stretched without SDL's scratch surfaces.
TEST(SteadyDrawnHome, APileAtRestAllocatesNothingAtEitherDensity) {
  for (const float scale : {1.0f, 3.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const auto previous = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    testing_support::TempDir folder;
    engine::Preferences preferences(folder.path());
    preferences.SetInt("best", 180);
    engine::sdl::SdlBackend sdl;
    ASSERT_TRUE(sdl.Init(testing_support::HeadlessPhoneOptions(scale)));
    engine::Random::Seed(1);
    {
      engine::World world;
      engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(&preferences));
      rabbit::OpenGameScenes(world);
      int settling = 0;
      for (; settling < 60 * 60 && (settling < 2 || world.physics().AwakeBodyCount() > 0);
           ++settling) {
        engine::RunFrame(world, sdl);
      }
      ASSERT_EQ(world.physics().AwakeBodyCount(), 0u) << "the pile comes to rest";
      // A few frames to see that the pile stays as it lies.
      for (int frame = 0; frame < 10; ++frame) engine::RunFrame(world, sdl);

      ExpectNoAllocations(
          180,
          [&] {
            engine::RunFrame(world, sdl);
            return true;
          },
          "the home screen at rest");
      EXPECT_GT(sdl.frameRenderer()->layers().keptCalls(), 180u)
          << "the carrots come from the kept layer";
      world.SetPreferences(nullptr);
    }
    engine::Log::SetSink(previous);
  }
}

}  // namespace
