// The way between the scenes: the loader's transition, what survives a scene change and what
// does not, and a fall that takes the player home.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "flow/flow_run.h"
#include "game/level_loader.h"
#include "game/startup_controller.h"
#include "platform/anim/sprite_animator.h"
#include "scenes/game_scene.h"
#include "widgets/fps_counter.h"

namespace {

using rabbit::LevelLoader;
using testing_support::FlowRun;
using testing_support::TestWorld;

TEST(SceneFlowTest, WithoutALiveLoaderLoadSceneDoesNothingAndSaysSo) {
  {
    FlowRun run;
    EXPECT_TRUE(LevelLoader::Instance.IsAlive());
  }
  // The registration of a world that is gone is a dead handle, not a loader.
  TestWorld tw;
  tw.world.RegisterScene("Game", rabbit::BuildGameScene);
  EXPECT_TRUE(LevelLoader::Instance.IsSet());
  EXPECT_FALSE(LevelLoader::LoadScene("Game"));
  tw.Step(60);
  EXPECT_EQ(tw.world.activeSceneName(), "");
}

TEST(SceneFlowTest, ATransitionCoversTheScreenChangesTheSceneAfterHalfASecondAndOpensAgain) {
  FlowRun run(60);
  auto* overlay = LevelLoader::Instance.Get()->animator.Get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  const double pressed = run.tw.world.clock().time;
  run.Tap("PlayButton");
  run.tw.Step();
  EXPECT_TRUE(overlay->gameObject().activeSelf());
  EXPECT_EQ(overlay->currentStateName(), "LevelLoader_Start");
  ASSERT_TRUE(run.StepUntilScene("Game"));
  // The scene changes on the first frame after the half second has passed.
  EXPECT_NEAR(run.tw.world.clock().time - pressed, 0.5 + testing_support::kFrame * 2, 1e-4);
  run.tw.Step();
  EXPECT_EQ(overlay->currentStateName(), "LevelLoader_End");
  run.tw.StepSeconds(0.6);
  EXPECT_EQ(overlay->currentStateName(), "Open");
  EXPECT_FLOAT_EQ(overlay->transform().localScale().y, 0);
}

TEST(SceneFlowTest, PlayPressedTwiceWithinHalfASecondStartsTwoTransitions) {
  int gameBuilds = 0;
  std::uint64_t firstBuild = 0, secondBuild = 0;
  FlowRun run(60);
  run.tw.world.RegisterScene("Game", [&](engine::World& world) {
    (++gameBuilds == 1 ? firstBuild : secondBuild) = world.clock().frameCount;
    rabbit::BuildGameScene(world);
  });
  run.Tap("PlayButton");
  run.tw.Step(12);
  run.Tap("PlayButton");
  run.tw.Step(60);
  EXPECT_EQ(run.tw.log.LinesStartingWith("Play Pressed!").size(), 2u);
  EXPECT_EQ(gameBuilds, 2);
  EXPECT_EQ(secondBuild - firstBuild, 12u);
}

TEST(SceneFlowTest, SurvivorsCarryOverAndAHomeOpenedAgainLeavesNothingBehind) {
  FlowRun run(30);
  run.tw.StepSeconds(1);
  const std::size_t firstHomeObjects = run.tw.world.ObjectCount();
  const auto startup = rabbit::StartupController::Instance;
  const auto fps = rabbit::FPSCounter::instance;
  EXPECT_EQ(run.tw.world.clock().targetFrameRate, 60);

  std::optional<std::size_t> homeAgainObjects;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto loader = LevelLoader::Instance;
    ASSERT_TRUE(LevelLoader::LoadScene("Game"));
    ASSERT_TRUE(run.StepUntilScene("Game"));
    run.tw.Step();
    EXPECT_TRUE(loader == LevelLoader::Instance) << "the game scene brings no loader";
    ASSERT_TRUE(LevelLoader::LoadScene("Home"));
    ASSERT_TRUE(run.StepUntilScene("Home"));
    run.tw.StepSeconds(1);
    // The home screen's own copies: a newer loader took over and the old one left once its
    // overlay had opened; the start-up controller and frame-rate label stayed the first ones.
    EXPECT_TRUE(LevelLoader::Instance.IsAlive());
    EXPECT_FALSE(loader == LevelLoader::Instance);
    EXPECT_FALSE(loader.IsAlive());
    EXPECT_TRUE(startup == rabbit::StartupController::Instance);
    EXPECT_TRUE(startup.IsAlive());
    EXPECT_TRUE(fps == rabbit::FPSCounter::instance);
    EXPECT_TRUE(fps.IsAlive());
    EXPECT_EQ(run.tw.world.clock().targetFrameRate, 60);
    // Beside the first home screen's objects there is only the copy of the start-up controller
    // that this home screen brought, which stays with it; nothing piles up round after round.
    EXPECT_EQ(run.tw.world.ObjectCount(), firstHomeObjects + 1);
    if (homeAgainObjects) {
      EXPECT_EQ(run.tw.world.ObjectCount(), *homeAgainObjects);
    }
    homeAgainObjects = run.tw.world.ObjectCount();
  }
}

TEST(SceneFlowTest, AFallGoesBackHomeWhereThePileHasGrown) {
  FlowRun run(0, 1);
  rabbit::Autoplay bot(3);
  run.tw.afterInput = [&](engine::Input& input) { bot.Feed(run.tw.world, input); };
  ASSERT_TRUE(run.StepUntilScene("Game"));
  ASSERT_TRUE(run.StepUntilScene("Home", 120));
  EXPECT_TRUE(run.tw.log.Contains("You're dead! Restart Game"));
  EXPECT_EQ(run.StoredInt("best"), 2);
  run.tw.Step();
  EXPECT_EQ(run.tw.world.Find("RescuedCarrotHolder")->transform().children().size(), 2u);
}

}  // namespace
