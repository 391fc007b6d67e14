#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "game/game_scene_run.h"
#include "platform/log/log.h"
#include "support/allocation_counter.h"

namespace {

// Once a level is under way, hopping along the road, gliding the camera after the rabbit and
// sinking and raising tiles reuse what earlier levels left behind: no frame of play asks the
// heap for memory. (Laying a new road clones its tiles, so the count starts after that.)
TEST(SteadyPlay, HoppingALevelToItsEndAllocatesNothing) {
  testing_support::GameSceneRun run;
  rabbit::Autoplay bot;
  run.tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("Finished! Next level: 2"); }));
  ASSERT_TRUE(run.StepUntilPlaying());

  // The captured log keeps every line it is given; that is the test's memory, not the game's.
  const auto previous = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  const engine::Vec3i start = run.rabbit()->positionInt;
  const std::size_t before = testing_support::AllocationCount();
  int frames = 0;
  while (run.playing() && frames < 60 * 30) {
    run.tw.Step();
    ++frames;
  }
  const std::size_t during = testing_support::AllocationCount() - before;
  const engine::Vec3i end = run.rabbit()->positionInt;
  engine::Log::SetSink(previous);

  EXPECT_EQ(during, 0u) << "over " << frames << " frames of play";
  EXPECT_EQ(end, run.map().endIntPosition) << "the bot walked the whole road";
  EXPECT_NE(end, start);
}

}  // namespace
