// The real process's steady play: the game on the SDL backend, offscreen, drawing every frame
// through SDL's software renderer, SDL_image's textures and SDL_ttf's labels. Once a level is
// under way nothing in a frame asks the heap for memory: not the game, not the drawing, not
// SDL's present.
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
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "support/allocation_counter.h"
#include "support/heap_allocation_counter.h"

namespace {

bool Playing() {
  const rabbit::PlayerController* player = rabbit::PlayerController::Instance.Get();
  return player && player->CanControl;
}

TEST(SteadyDrawnPlay, HoppingALevelToItsEndAllocatesNothingAtEitherDensity) {
  for (const float scale : {1.0f, 3.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // Log lines are the sink's memory, not the game's: the count runs with a silent one.
    const auto previous = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::sdl::BackendOptions options;
    options.headless = true;
    options.width = static_cast<int>(rabbit::kReferenceScreen.x);
    options.height = static_cast<int>(rabbit::kReferenceScreen.y);
    options.pixelScale = scale;
    options.dataFolder = RR_DATA_DIR;
    options.vsync = false;
    engine::sdl::SdlBackend sdl;
    ASSERT_TRUE(sdl.Init(options));
    engine::Random::Seed(1);
    rabbit::RunBook::Shared().UseFixedSeeds(1);
    engine::World world;
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(nullptr));
    world.RegisterScene(rabbit::kGameSceneName, rabbit::BuildGameScene);
    world.LoadScene(rabbit::kGameSceneName);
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

    const std::size_t newsBefore = testing_support::AllocationCount();
    testing_support::CountHeapAllocationsOfThisThread();
    int frames = 0;
    while (Playing() && frames < 60 * 30) {
      engine::RunFrame(world, sdl, feed);
      ++frames;
    }
    const auto heap = testing_support::HeapAllocationsCounted();
    testing_support::StopCountingHeapAllocations();
    const std::size_t news = testing_support::AllocationCount() - newsBefore;
    engine::Log::SetSink(previous);

    EXPECT_GT(frames, 60) << "a level's road takes more than a second to hop";
    EXPECT_EQ(news, 0u) << "operator new over " << frames << " frames of play";
    if (heap) {
      EXPECT_EQ(*heap, 0u) << "heap allocations over " << frames << " frames of play";
    }
  }
}

}  // namespace
