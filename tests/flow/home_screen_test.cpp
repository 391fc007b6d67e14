// What the home screen makes of the best score: the comic covers it opens and the pile of
// rescued carrots, and the delayed call the story's continue button hangs on.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/flow_run.h"
#include "game/comic_unlock.h"
#include "game/delayed_function_caller.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_tuning.h"

namespace {

using testing_support::FlowRun;
using testing_support::TestWorld;

// The tests read the result by position: entry i is expected to ask for a score of i * 10, so the
// order of the covers in the scene matters here.
std::vector<rabbit::ComicUnlock*> Locks(const engine::World& world) {
  std::vector<rabbit::ComicUnlock*> locks;
  world.Find("ComicCovers")->GetComponentsInChildren(locks, true);
  return locks;
}

// With a step of ten points per cover, the open ones number best / 10 + 1, held at six: 49 gives 4
// + 1 = 5, 50 gives 6, and 500 still gives 6. The first cover asks for 0, so it is open even on a
// fresh install.
TEST(HomeScreenTest, EachCoverOpensOnceTheBestReachesItsScore) {
  struct Case {
    int best;
    int openCovers;
  };
  // 10 opens the second cover exactly; 9 and 11 sit either side of it.
  for (const Case& c :
       {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{11, 2}, Case{49, 5}, Case{50, 6}, Case{500, 6}}) {
    SCOPED_TRACE("best " + std::to_string(c.best));
    FlowRun run(c.best);
    const auto locks = Locks(run.tw.world);
    ASSERT_EQ(locks.size(), 6u);
    int open = 0;
    for (std::size_t i = 0; i < locks.size(); ++i) {
      EXPECT_EQ(locks[i]->requiredScore, static_cast<int>(i) * 10);
      EXPECT_EQ(locks[i]->textUnlock.Get()->text(), "Unlock after " + std::to_string(i * 10));
      // A cover object that is gone counts as open, just like one that is switched off.
      const bool covered = locks[i]->cover.Get() != nullptr && locks[i]->cover.Get()->activeSelf();
      EXPECT_EQ(covered, c.best < locks[i]->requiredScore);
      open += covered ? 0 : 1;
    }
    EXPECT_EQ(open, c.openCovers);
  }
}

std::size_t CarrotCount(const engine::World& world) {
  return world.Find("RescuedCarrotHolder")->transform().children().size();
}

TEST(HomeScreenTest, ThePileHoldsOneCarrotPerLevelOfTheBestUpToAHundredAndEighty) {
  for (const auto& [best, carrots] :
       {std::pair{0, 0u}, {1, 1u}, {30, 30u}, {180, 180u}, {500, 180u}}) {
    SCOPED_TRACE("best " + std::to_string(best));
    FlowRun run(best);
    // The only frame run so far is the one in FlowRun's constructor, so the whole pile must exist
    // by then.
    EXPECT_EQ(CarrotCount(run.tw.world), carrots);
  }
}

TEST(HomeScreenTest, AFullPileFallsFromAboveTheScreenAndComesToRestAsleepOnTheBeach) {
  FlowRun run(500);
  engine::GameObject* holder = run.tw.world.Find("RescuedCarrotHolder");
  const float edgeX = run.tw.world.Find("RightWall")->transform().position().x;
  // The floor stands at -4.22 and the beach is 1.2 high, so carrots rest above -3.02. The left
  // wall is taken as the mirror image of the right one.
  const float floorTop =
      run.tw.world.Find("Floor")->transform().position().y + rabbit::home::kBeachHeight;
  EXPECT_NEAR(edgeX, 1.95f, 1e-3f);
  EXPECT_NEAR(floorTop, -4.22f + 1.2f, 1e-3f);
  for (const auto* carrot : holder->transform().children()) {
    EXPECT_GT(carrot->position().y, 4.22f) << "every carrot starts above the screen";
  }

  run.tw.StepSeconds(15);
  EXPECT_EQ(run.tw.world.physics().AwakeBodyCount(), 0u) << "a pile at rest sleeps";
  for (const auto* carrot : holder->transform().children()) {
    const engine::Vec3 at = carrot->position();
    // The carrot's half length is the most any part of it reaches past its centre.
    EXPECT_GT(at.x, -edgeX + 0.05f);
    EXPECT_LT(at.x, edgeX - 0.05f);
    EXPECT_GT(at.y, floorTop);
    EXPECT_LT(at.y, 4.22f) << "the pile stays on screen";
  }
}

TEST(HomeScreenTest, ADelayedCallFiresOnceInGameTime) {
  TestWorld tw;
  int calls = 0;
  auto& caller = tw.world.CreateObject("Caller").AddComponent<rabbit::DelayedFunctionCaller>();
  caller.functionEvent.push_back([&] { ++calls; });
  tw.Step();  // started: the three seconds run from here
  tw.world.clock().timeScale = 0;
  // Thirty frames at time scale 0 add nothing to the delay. The next step stops two frames short
  // of three seconds, and the one after it crosses the mark.
  tw.Step(30);
  tw.world.clock().timeScale = 1;
  tw.StepSeconds(3 - 2 * testing_support::kFrame);
  EXPECT_EQ(calls, 0) << "paused game time delays it";
  tw.StepSeconds(2 * testing_support::kFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(caller.isFunctionCalled);
  // Asking again after the call has fired must do nothing; five seconds would outlast another
  // three-second delay.
  caller.CallFunction();
  tw.StepSeconds(5);
  EXPECT_EQ(calls, 1);
}

}  // namespace
