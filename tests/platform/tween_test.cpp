/*
 * Steps a test world at 60 frames to the second and checks where tweens and clip players have put
 * their objects after an exact number of frames. The first fixture drives the world's tween
 * system, where a tween runs by itself once started and reports through callbacks. The second
 * builds on it and drives a component that plays a two-key clip forward, in reverse or straight to
 * a given pose. A test has one world for its whole body, so the tests that loop over cases clear
 * away their object before the next round.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/easing.h"
#include "platform/time/tween.h"
#include "platform/time/tween_clip.h"
#include "platform/time/tween_player.h"
#include "support/journal.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::Color;
using engine::Vec3;
using testing_support::Journal;
using testing_support::Near;
using testing_support::Recorder;
using testing_support::TestWorld;

class TweenTest : public ::testing::Test {
 protected:
  engine::TweenSystem& tweens() { return test.world.tweens(); }
  engine::GameObject& Object(const char* name, Vec3 at = {}) {
    engine::GameObject& object = test.world.CreateObject(name);
    object.transform().SetPosition(at);
    return object;
  }

  // Declared before the world and so destroyed after it: recorders that go down with the world
  // still have a journal to write to.
  Journal journal;
  TestWorld test;
};

TEST_F(TweenTest, APositionTweenLandsExactlyAndCallsBackOnceOnTheFrameItsDurationIsReached) {
  for (float seconds : {0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << seconds << " s");
    // Adding a half before the cast rounds to the nearest frame, so 0.1 s is 6 frames even if the
    // product falls a hair below 6.
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    engine::GameObject& rabbit = Object("rabbit", {1, 2, 0});
    const Vec3 target{4.5f, -3.25f, 0};
    int calls = 0;
    tweens().MovePosition(rabbit, target, seconds, [&] { ++calls; });

    test.Step();
    EXPECT_GT(rabbit.transform().position().x, 1.0f) << "moves from the first frame on";
    // One frame has run and one must be left for the arrival: for 0.1 s that makes 1 + 4 + 1 = 6
    // frames.
    test.Step(frames - 2);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(rabbit.transform().position(), target);
    test.Step();
    // An exact comparison on purpose: the last frame has to put the object on the target itself,
    // without a rounding remainder from the easing.
    EXPECT_EQ(rabbit.transform().position(), target);
    EXPECT_EQ(calls, 1);
    test.Step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rabbit.transform().position(), target);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    test.world.DestroyNow(rabbit);
  }
}

TEST_F(TweenTest, ATweenStartedDuringAFrameFirstMovesTheNextFrame) {
  engine::GameObject& rabbit = Object("rabbit");
  Recorder& starter = rabbit.AddComponent<Recorder>(journal, "starter");
  starter.onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    tweens().MovePosition(rabbit, {6, 0, 0}, 0.5f);
  };
  test.Step();
  // The tween was started during the Update of this very frame, and must not gain a first share of
  // movement from it.
  EXPECT_EQ(rabbit.transform().position(), (Vec3{0, 0, 0}));
  test.Step();
  EXPECT_GT(rabbit.transform().position().x, 0.0f);
}

TEST_F(TweenTest, TheDefaultEasingIsEaseOutQuad) {
  // Ease-out quad is 1 - (1 - t)^2, so half the time gives 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(engine::DefaultEase(0.5f), 0.75f);
  engine::GameObject& rabbit = Object("rabbit");
  tweens().MovePosition(rabbit, {4, -8, 0}, 1.0f);
  test.Step(15);  // a quarter of the way in time: 1 - 0.75^2 of the way in space
  EXPECT_TRUE(Near(rabbit.transform().position(), {1.75f, -3.5f, 0}));
  test.Step(15);
  // Half the time is three quarters of the way: 0.75 of (4, -8) is (3, -6).
  EXPECT_TRUE(Near(rabbit.transform().position(), {3, -6, 0}));
}

TEST_F(TweenTest, ACallbackCanChainTheNextTweenWhichMovesFromTheFollowingFrame) {
  engine::GameObject& rabbit = Object("rabbit");
  int legs = 0;
  // The second leg is started from inside the first one's callback, while the tween system is
  // still finishing that first tween, so starting a tween there must not upset it.
  tweens().MovePosition(rabbit, {1, 0, 0}, 0.25f, [&] {
    ++legs;
    tweens().MovePosition(rabbit, {1, 1, 0}, 0.25f, [&] { ++legs; });
  });
  test.Step(15);
  EXPECT_EQ(legs, 1);
  EXPECT_EQ(rabbit.transform().position(), (Vec3{1, 0, 0}));
  // Frame 15 ended the first leg, so the second has frames 16 to 30: this one and the 14 below.
  test.Step();
  EXPECT_GT(rabbit.transform().position().y, 0.0f);
  test.Step(14);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(rabbit.transform().position(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, ATweenEndsWithItsObjectAndNeverCallsBack) {
  enum class Way { DestroyMidway, DestroyOnTheLastFrame, DestroyTheParent };
  for (Way way : {Way::DestroyMidway, Way::DestroyOnTheLastFrame, Way::DestroyTheParent}) {
    SCOPED_TRACE(static_cast<int>(way));
    engine::GameObject& road = Object("road");
    // When the parent is destroyed the road is gone before the cleanup at the end of the round, so
    // the cleanup goes through this handle and not through the reference.
    const engine::Ref<engine::GameObject> roadRef(road);
    engine::GameObject& tile = test.world.CreateObject("tile", &road);
    Recorder& recorder = tile.AddComponent<Recorder>(journal, "tile");
    int calls = 0;
    int colours = 0;
    tweens().MovePosition(tile, {0, -1, 0}, 0.5f, [&] { ++calls; });
    tweens().AnimateColor(
        tile, {1, 1, 1, 1}, {1, 1, 1, 0}, 0.5f, [&](Color) { ++colours; }, [&] { ++calls; });
    switch (way) {
      case Way::DestroyMidway:
        test.Step(10);
        test.world.Destroy(tile);
        break;
      case Way::DestroyOnTheLastFrame:
        // Both tweens would finish in frame 30. The tile is destroyed by an Update of that same
        // frame, so neither the setter nor a finishing callback may run in it.
        test.Step(29);
        recorder.onUpdate = [&](Recorder& self) { test.world.Destroy(self.gameObject()); };
        break;
      case Way::DestroyTheParent:
        test.Step(10);
        test.world.Destroy(road);
        break;
    }
    // Read after the destruction was arranged, so that setter calls from the frames already run
    // are not held against the tween.
    const int coloursBefore = colours;
    // Longer than the 30 frames a tween lasts, so one that outlived its object would have called
    // back by now.
    test.Step(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(colours, coloursBefore);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    roadRef.With([&](engine::GameObject& left) { test.world.DestroyNow(left); });
  }
}

TEST_F(TweenTest, AColourTweenAppliesThroughItsSetterAndEndsOnItsTarget) {
  engine::GameObject& carrot = Object("carrot");
  const Color from{1, 0, 0, 1};
  const Color to{0, 0, 1, 0.5f};
  std::vector<Color> applied;
  int calls = 0;
  tweens().AnimateColor(
      carrot, from, to, 0.5f, [&](Color c) { applied.push_back(c); }, [&] { ++calls; });
  test.Step(15);
  ASSERT_EQ(applied.size(), 15u);
  // Half the time is 0.75 of the way under the default easing: red falls from 1 to 0.25, blue
  // rises to 0.75, and alpha goes from 1 to 1 - 0.75 × 0.5 = 0.625.
  EXPECT_TRUE(Near(applied.back(), {0.25f, 0, 0.75f, 0.625f}));
  test.Step(15);
  ASSERT_EQ(applied.size(), 30u);
  EXPECT_EQ(applied.back(), to);
  EXPECT_EQ(calls, 1);
  test.Step(5);
  EXPECT_EQ(applied.size(), 30u);
}

// Key times run from 0 to 1 whatever the duration, and the easing is linear, so x is ten times the
// normalized time.
std::shared_ptr<const engine::TweenClip> SlideClip(float seconds) {
  const std::string json = R"({"duration": )" + std::to_string(seconds) + R"(, "easing": "linear",
    "keys": [{"t": 0, "position": [0, 0, 0], "scale": [1, 1, 1], "color": [1, 1, 1, 1]},
             {"t": 1, "position": [10, 0, 0], "scale": [2, 3, 1], "color": [0, 0.5, 1, 0]}]})";
  auto clip = engine::TweenClip::Parse(json, "slide");
  EXPECT_NE(clip, nullptr);
  return clip;
}

class TweenPlayerTest : public TweenTest {
 protected:
  // Points sprite at the renderer of the newest player. The world owns both components, so the
  // pointer and the returned reference last as long as their object.
  engine::TweenPlayer& Player(float seconds) {
    engine::GameObject& object = Object("sign");
    sprite = &object.AddComponent<engine::SpriteRenderer>();
    return object.AddComponent<engine::TweenPlayer>(SlideClip(seconds));
  }
  float x(const engine::TweenPlayer& player) const { return player.transform().localPosition().x; }

  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(TweenPlayerTest, PlayForwardRunsTheClipToItsEndAndDisablesItself) {
  for (float seconds : {0.2f, 0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << seconds << " s");
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    engine::TweenPlayer& player = Player(seconds);
    test.Step(2);
    EXPECT_EQ(x(player), 0.0f) << "a player waits to be played";

    player.PlayForward();
    EXPECT_TRUE(player.enabled());
    // Stops one frame short of the end: a 0.2 s clip takes 12 frames, 11 here and the last one
    // below.
    test.Step(frames - 1);
    EXPECT_TRUE(player.enabled());
    EXPECT_LT(x(player), 10.0f);
    test.Step();
    EXPECT_EQ(x(player), 10.0f);
    EXPECT_FLOAT_EQ(player.normalizedTime(), 1.0f);
    EXPECT_FALSE(player.enabled());
    test.Step(5);
    EXPECT_EQ(x(player), 10.0f);
    test.world.DestroyNow(player.gameObject());
  }
}

TEST_F(TweenPlayerTest, SetNormalizedTimeShowsThatPoseAtOnceOnEveryChannel) {
  engine::TweenPlayer& player = Player(1.0f);
  // No step follows before the checks, so the pose has to be applied inside the call, and to a
  // player that is not enabled.
  player.SetNormalizedTime(0.5f);
  EXPECT_FALSE(player.enabled());
  EXPECT_TRUE(Near(player.transform().localPosition(), {5, 0, 0}));
  EXPECT_TRUE(Near(player.transform().localScale(), {1.5f, 2, 1}));
  EXPECT_TRUE(Near(sprite->color, {0.5f, 0.75f, 1, 0.5f}));
  // A time beyond the clip is held at its end: 7 counts as 1, which gives x = 10.
  player.SetNormalizedTime(7);
  EXPECT_EQ(x(player), 10.0f);
}

TEST_F(TweenPlayerTest, PlayReverseFromTheMiddleRunsBackToTheStart) {
  engine::TweenPlayer& player = Player(1.0f);
  player.SetNormalizedTime(0.5f);
  player.PlayReverse();
  EXPECT_FALSE(player.playsForward());
  // Going back takes as long as going forward: 15 frames of a 1 s clip take the time from 0.5 to
  // 0.25, so x is 2.5, and 15 more reach the start.
  test.Step(15);
  EXPECT_NEAR(x(player), 2.5f, 1e-4f);
  EXPECT_TRUE(player.enabled());
  test.Step(15);
  EXPECT_EQ(x(player), 0.0f);
  EXPECT_FALSE(player.enabled());
}

TEST_F(TweenPlayerTest, EnablingAPlayerPlaysItAndAFinishedPlayerPlaysAgainWhenEnabled) {
  engine::TweenPlayer& player = Player(0.5f);
  player.SetEnabled(true);
  test.Step(15);
  EXPECT_NEAR(x(player), 5.0f, 1e-4f);
  test.Step(15);
  EXPECT_FALSE(player.enabled());

  // The finished player stands at its end, so it is rewound before being enabled again; 15 of its
  // 30 frames then bring it to the middle.
  player.SetNormalizedTime(0);
  player.SetEnabled(true);
  test.Step(15);
  EXPECT_NEAR(x(player), 5.0f, 1e-4f);
  EXPECT_TRUE(player.enabled());
}

}  // namespace
