// The level life cycle of the "Game" scene: the label, the best score in the preferences, the
// rebuild after a fall, the tutorial hand and the background colour.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "game/game_scene_run.h"
#include "scenes/game_tuning.h"
#include "support/math_expect.h"

namespace {

using engine::Color;
using engine::Key;
using testing_support::GameSceneRun;
using testing_support::Near;

// Lets the bot play: it swipes along the road whenever the rabbit is at rest.
void LetTheBotPlay(GameSceneRun& run, rabbit::Autoplay& bot) {
  run.tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
}

// The first road climbs straight up, so a step to the left is always into the water.
void FallIntoTheWater(GameSceneRun& run) {
  run.Press(Key::Left);
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("You're dead! Restart Game"); }));
}

// The road of level 1 is searched half a second after its build starts; the label says so.
void ExpectLevelOneBuiltHalfASecondLater(GameSceneRun& run) {
  const std::optional<int> building =
      run.FramesUntil([&] { return run.label() == "Building Level 1"; }, 60);
  ASSERT_TRUE(building.has_value());
  EXPECT_GE(*building, 29);
  EXPECT_LE(*building, 31);
}

TEST(GameControllerTest, TheLabelShowsTheBestThenTheLevelBeingBuiltThenTheScore) {
  for (int stored : {0, 7}) {
    SCOPED_TRACE("stored best " + std::to_string(stored));
    GameSceneRun run(stored);
    ASSERT_FALSE(run.tw.log.lines().empty());
    EXPECT_EQ(run.tw.log.lines().front(), "best " + std::to_string(stored));
    EXPECT_EQ(run.game().best(), stored);
    EXPECT_EQ(run.label(), "Best: " + std::to_string(stored)) << "from the very first frame";
    EXPECT_EQ(run.game().CurrentLevel(), 1);

    ExpectLevelOneBuiltHalfASecondLater(run);

    ASSERT_TRUE(run.StepUntilPlaying());
    EXPECT_EQ(run.label(), "0");
  }
}

TEST(GameControllerTest, ClearingLevelOneWithBestZeroStoresOneAndBuildsLevelTwo) {
  GameSceneRun run;
  rabbit::Autoplay bot;
  LetTheBotPlay(run, bot);
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("Finished! Next level: 1"); }));
  EXPECT_EQ(run.tw.preferences->GetInt("best", -1), 1);
  EXPECT_EQ(run.game().best(), 1);
  EXPECT_EQ(run.game().CurrentLevel(), 2);
  EXPECT_FALSE(run.playing());

  ASSERT_TRUE(run.tw.StepUntil([&] { return run.label() == "Building Level 2"; }, 60));
  ASSERT_TRUE(run.StepUntilPlaying());
  EXPECT_EQ(run.label(), "1");
}

TEST(GameControllerTest, ClearingALevelNoHigherThanTheBestStoresNothing) {
  GameSceneRun run(5);
  rabbit::Autoplay bot;
  LetTheBotPlay(run, bot);
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("Finished! Next level: 1"); }));
  EXPECT_FALSE(run.tw.preferences->IsDirty()) << "nothing was written";
  EXPECT_EQ(run.tw.preferences->GetInt("best", -1), 5);
  EXPECT_EQ(run.game().best(), 5);
  EXPECT_EQ(run.game().CurrentLevel(), 2) << "the level still advances";
}

TEST(GameControllerTest, AFallPublishesTheLevelsClearedOnlyWhenTheyBeatTheBest) {
  struct Case {
    int storedBest;
    int levelAtFall;
    int bestAfter;
    bool written;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, false},  // a fall on the first level cleared nothing
      {0, 4, 3, true},   // three levels cleared beat the best of 0
      {3, 4, 3, false},  // three levels cleared only equal it
      {5, 4, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("best " + std::to_string(c.storedBest) + ", fall on level " +
                 std::to_string(c.levelAtFall));
    GameSceneRun run(c.storedBest);
    ASSERT_TRUE(run.StepUntilPlaying());
    run.game().SetCurrentLevel(c.levelAtFall);
    FallIntoTheWater(run);
    EXPECT_EQ(run.tw.preferences->IsDirty(), c.written);
    EXPECT_EQ(run.tw.preferences->GetInt("best", -1), c.bestAfter);
    EXPECT_EQ(run.game().best(), c.bestAfter);
    EXPECT_EQ(run.game().CurrentLevel(), 1);
  }
}

TEST(GameControllerTest, AFallRebuildsLevelOneInPlaceWithTheSameRabbit) {
  GameSceneRun run;
  ASSERT_TRUE(run.StepUntilPlaying());
  rabbit::PlayerController* rabbit = run.rabbit();
  FallIntoTheWater(run);
  EXPECT_FALSE(run.playing());

  // No scene loader: level 1 is built again at once, in this scene.
  ExpectLevelOneBuiltHalfASecondLater(run);
  ASSERT_TRUE(run.StepUntilPlaying());

  EXPECT_EQ(run.rabbit(), rabbit) << "the rabbit is reused, not cloned again";
  EXPECT_EQ(run.rabbit()->OnMoved.handlerCount(), 1u) << "and not subscribed again";
  EXPECT_EQ(run.game().CurrentLevel(), 1);
  EXPECT_EQ(run.label(), "0");
  EXPECT_EQ(run.rabbit()->positionInt, run.map().startIntPosition);
  EXPECT_TRUE(Near(run.rabbit()->transform().position(),
                   run.map().GetLandObject(0)->transform().position()));

  // The new road is played like the first one: straight up from where the rabbit now stands.
  rabbit::Autoplay bot;
  LetTheBotPlay(run, bot);
  EXPECT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("Finished! Next level: 1"); }));
}

TEST(GameControllerTest, BeginGameAndGenerateMapEachBuildTheNextRoadFromTheLastOnesEnd) {
  struct Case {
    const char* name;
    void (rabbit::GameController::*start)();
  };
  for (const Case& c : {Case{"BeginGame", &rabbit::GameController::BeginGame},
                        Case{"GenerateMap", &rabbit::GameController::GenerateMap}}) {
    SCOPED_TRACE(c.name);
    GameSceneRun run;
    ASSERT_TRUE(run.StepUntilPlaying());
    run.tw.StepSeconds(0.5);
    ASSERT_TRUE(Near(run.tw.backend.background(), rabbit::tuning::kColorPlay));
    const engine::Vec3i end = run.map().endIntPosition;

    (run.game().*c.start)();
    ExpectLevelOneBuiltHalfASecondLater(run);
    EXPECT_TRUE(Near(run.tw.backend.background(), rabbit::tuning::kColorBuild));
    EXPECT_EQ(run.map().startIntPosition, end);
    EXPECT_EQ(run.map().landIntPositions.size(), 3u) << "a level-one road again";
  }
}

TEST(GameControllerTest, TheTutorialHandShowsOnLevelOneUntilTheFirstHopLands) {
  GameSceneRun run;
  ASSERT_TRUE(run.StepUntilPlaying());
  const std::optional<int> shown = run.FramesUntil([&] { return run.handShown(); }, 200);
  ASSERT_TRUE(shown.has_value());
  EXPECT_GE(*shown, 131);  // 2.2 s
  EXPECT_LE(*shown, 133);

  // It stays through the hop and goes when the hop lands.
  run.Press(Key::Up);
  run.tw.Step(22);
  EXPECT_TRUE(run.handShown());
  run.tw.Step(3);
  EXPECT_FALSE(run.handShown());
  EXPECT_TRUE(run.game().isPlayerMoved());
}

TEST(GameControllerTest, TheTutorialHandNeverShowsOnceAHopHasLandedOrFromLevelTwoOn) {
  GameSceneRun run;
  ASSERT_TRUE(run.StepUntilPlaying());
  run.Press(Key::Up);
  ASSERT_FALSE(run.tw.StepUntil([&] { return run.handShown(); }, 180));

  // Level 2, left alone for longer than the hand's delay.
  rabbit::Autoplay bot;
  LetTheBotPlay(run, bot);
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("Finished! Next level: 1"); }));
  run.tw.afterInput = nullptr;
  ASSERT_TRUE(run.StepUntilPlaying());
  EXPECT_FALSE(run.tw.StepUntil([&] { return run.handShown(); }, 300));
}

TEST(GameControllerTest, AfterAFallTheTutorialHandIsHiddenAndItsRuleStartsAgain) {
  GameSceneRun run;
  ASSERT_TRUE(run.StepUntilPlaying());
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.handShown(); }, 200));
  FallIntoTheWater(run);
  EXPECT_FALSE(run.handShown());
  EXPECT_FALSE(run.game().isPlayerMoved()) << "the hop into the water landed, yet it is forgotten";

  ASSERT_TRUE(run.StepUntilPlaying());
  const std::optional<int> shown = run.FramesUntil([&] { return run.handShown(); }, 200);
  ASSERT_TRUE(shown.has_value());
  EXPECT_GE(*shown, 131);
  EXPECT_LE(*shown, 133);
}

TEST(GameControllerTest, TheBackgroundFadesToTheBuildColourAndThenToThePlayColour) {
  const Color build = rabbit::tuning::kColorBuild;
  const Color play = rabbit::tuning::kColorPlay;
  auto between = [](Color value, Color a, Color b) {
    auto inside = [](float v, float x, float y) {
      return v > std::min(x, y) + 1e-3f && v < std::max(x, y) - 1e-3f;
    };
    return inside(value.r, a.r, b.r) && inside(value.g, a.g, b.g) && inside(value.b, a.b, b.b);
  };

  GameSceneRun run;
  // The fade over 0.3 s starts in the scene's first frame.
  EXPECT_TRUE(Near(run.tw.backend.background(), play));
  run.tw.Step(9);
  EXPECT_TRUE(between(run.tw.backend.background(), play, build));
  run.tw.Step(10);
  EXPECT_TRUE(Near(run.tw.backend.background(), build));

  ASSERT_TRUE(run.StepUntilPlaying());
  EXPECT_TRUE(Near(run.tw.backend.background(), build));
  run.tw.Step(9);
  EXPECT_TRUE(between(run.tw.backend.background(), build, play));
  run.tw.Step(10);
  EXPECT_TRUE(Near(run.tw.backend.background(), play));
}

}  // namespace
