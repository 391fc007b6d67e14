// The rabbit's outcomes in the whole "Game" scene: pulling the carrot on the end cell, the fall
// into the water, and the dust puff of a landing, each on its own time line.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/game_scene_run.h"
#include "map/carrot_underground_controller.h"

namespace {

using engine::Key;
using engine::SpriteAnimator;
using testing_support::GameSceneRun;

// Records, for each named moment, the first frame (counted from now) on which it held.
class TimeLine {
 public:
  void Watch(const std::string& name, std::function<bool()> happened) {
    watches_[name] = std::move(happened);
  }
  void Run(GameSceneRun& run, int frames) {
    Check(0);
    for (int frame = 1; frame <= frames; ++frame) {
      run.tw.Step();
      Check(frame);
    }
  }
  std::optional<int> first(const std::string& name) const {
    auto found = firsts_.find(name);
    return found == firsts_.end() ? std::nullopt : std::optional<int>(found->second);
  }

 private:
  void Check(int frame) {
    for (const auto& [name, happened] : watches_) {
      if (!firsts_.count(name) && happened()) firsts_[name] = frame;
    }
  }
  std::map<std::string, std::function<bool()>> watches_;
  std::map<std::string, int> firsts_;
};

// A moment due `seconds` after frame 0 falls on frame seconds × 60, or one frame later when an
// animator takes a trigger set by a routine in its next update.
void ExpectAt(const TimeLine& line, const std::string& name, double seconds) {
  const int due = static_cast<int>(seconds * 60 + 0.5);
  ASSERT_TRUE(line.first(name).has_value()) << name << " never happened";
  EXPECT_GE(*line.first(name), due) << name;
  EXPECT_LE(*line.first(name), due + 1) << name;
}

TEST(PlayerEffectsTest, TheWinningHopPullsTheCarrotCheersAndHandsTheWinOverOnTime) {
  GameSceneRun run;
  ASSERT_TRUE(run.StepUntilLanded());
  // The first road climbs straight up two cells.
  run.Press(Key::Up);
  run.tw.Step(30);
  run.Press(Key::Up);
  run.tw.Step();
  ASSERT_EQ(run.rabbit()->positionInt, run.map().endIntPosition);
  ASSERT_FALSE(run.rabbit()->CanControl);

  SpriteAnimator& rabbit = *run.rabbit()->animator();
  engine::GameObject& carrot = run.map().carrotUndergroundController.Get()->gameObject();
  ASSERT_TRUE(carrot.activeSelf()) << "the carrot waits under the end tile";
  TimeLine line;
  line.Watch("pullCarrot", [&] { return rabbit.IsInState("PullCarrot"); });
  line.Watch("carrot put away", [&] { return !carrot.activeSelf(); });
  line.Watch("isVictory", [&] { return rabbit.IsInState("Victory"); });
  line.Watch("NextGame", [&] { return run.tw.log.Contains("Finished! Next level: 1"); });
  line.Watch("level 2", [&] { return run.game().CurrentLevel() == 2; });
  line.Watch("Idle_Down", [&] { return rabbit.IsInState("Idle_Down"); });
  line.Watch("control back", [&] { return run.playing(); });
  line.Run(run, 150);

  ExpectAt(line, "pullCarrot", 0.2);
  ExpectAt(line, "carrot put away", 0.3);
  ExpectAt(line, "isVictory", 1.0);
  ExpectAt(line, "NextGame", 1.3);
  EXPECT_EQ(line.first("level 2"), line.first("NextGame"));
  ExpectAt(line, "Idle_Down", 2.1);
  EXPECT_FALSE(line.first("control back").has_value()) << "the next road is not ready yet";
}

TEST(PlayerEffectsTest, TheFallSplashesAfterOneSecondAndEndsTheRunAfterThree) {
  GameSceneRun run;
  ASSERT_TRUE(run.StepUntilLanded());
  SpriteAnimator& rabbit = *run.rabbit()->animator();
  SpriteAnimator& splash = *run.rabbit()->fxFallIntoWater.Get();
  run.Press(Key::Left);
  run.tw.Step();
  EXPECT_FALSE(run.rabbit()->CanControl) << "control goes in the losing frame itself";

  TimeLine line;
  line.Watch("fallToWater", [&] { return rabbit.IsInState("Fall"); });
  line.Watch("splash", [&] { return splash.IsInState("Play"); });
  line.Watch("EndGame", [&] { return run.tw.log.Contains("You're dead! Restart Game"); });
  line.Watch("skyfall", [&] { return rabbit.GetBool("skyfall"); });
  line.Run(run, 200);

  ExpectAt(line, "fallToWater", 0);
  ExpectAt(line, "splash", 1.0);
  ExpectAt(line, "EndGame", 3.0);
  EXPECT_EQ(line.first("skyfall"), line.first("EndGame")) << "set right after the run ends";
}

TEST(PlayerEffectsTest, TheDustPuffFollowsTheRabbitsArrivalAndItsLandingAfterAFall) {
  GameSceneRun run;
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.rabbit() != nullptr; }, 60 * 5));
  SpriteAnimator& puff = *run.rabbit()->fxImpactPuff.Get();
  {
    TimeLine line;
    line.Watch("puff", [&] { return puff.IsInState("Play"); });
    line.Run(run, 70);
    ExpectAt(line, "puff", 0.95);
  }

  // Into the water, and back on the new start tile when level 1 is rebuilt in place.
  ASSERT_TRUE(run.StepUntilLanded());
  run.Press(Key::Left);
  ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("You're dead! Restart Game"); }));
  ASSERT_TRUE(run.tw.StepUntil([&] { return !run.rabbit()->animator()->GetBool("skyfall"); }));
  SpriteAnimator& rabbit = *run.rabbit()->animator();
  EXPECT_TRUE(rabbit.IsInState("Landing"));
  EXPECT_EQ(run.rabbit()->positionInt, run.map().startIntPosition);
  TimeLine line;
  line.Watch("puff", [&] { return puff.IsInState("Play"); });
  line.Run(run, 70);
  ExpectAt(line, "puff", 0.95);
}

}  // namespace
