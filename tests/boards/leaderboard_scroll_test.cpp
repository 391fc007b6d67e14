// A long board scrolls as a phone list does: the rows follow the finger, glide on after it lets
// go and come to rest, give only a little past an edge and spring back to it. A mouse wheel or a
// touchpad over the list scrolls it as a desktop list scrolls.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "online/leaderboard_script.h"
#include "online/leaderboard_scroll_script.h"
#include "platform/core/game_object.h"
#include "scenes/leaderboard_panel.h"
#include "support/test_world.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;

class LeaderboardScrollTest : public ::testing::Test {
 protected:
  LeaderboardScrollTest() {
    rabbit::LeaderboardScript& screen = rabbit::BuildLeaderboardPanel(tw.world);
    screen.gameObject().SetActive(true);
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    for (int i = 0; i < 30; ++i) {
      answer["p" + std::to_string(i)] = {{"name", "P"}, {"region", "gb"}, {"score", 100 - i}};
    }
    screen.PopulateLeaderboard("global", answer);
    scroll = screen.contentGlobal.Get()
                 ->transform()
                 .parent()
                 ->gameObject()
                 .GetComponent<rabbit::LeaderboardScrollScript>();
    tw.Step(30);  // the panel has popped up
  }
  // A finger drags straight up by `pixels` over `frames` frames, starting in the list, and lifts
  // (or holds still for a few frames first when `hold`).
  void Drag(float pixels, int frames, bool hold = false) {
    const Vec2 from{195, 300};
    std::uint64_t frame = tw.nextFrame();
    tw.input.Touch(frame, {3, TouchPhase::Began, from});
    for (int i = 1; i <= frames; ++i) {
      tw.input.Touch(frame + i, {3, TouchPhase::Moved, {from.x, from.y + pixels * i / frames}});
    }
    std::uint64_t end = frame + frames + 1;
    if (hold) {
      for (int i = 0; i < 10; ++i)
        tw.input.Touch(end++, {3, TouchPhase::Stationary, {from.x, from.y + pixels}});
    }
    tw.input.Touch(end, {3, TouchPhase::Ended, {from.x, from.y + pixels}});
    tw.Step(static_cast<int>(end - frame) + 1);
  }

  testing_support::TestWorld tw;
  rabbit::LeaderboardScrollScript* scroll = nullptr;
};

TEST_F(LeaderboardScrollTest, RowsFollowTheFingerThenGlideToRest) {
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->maxOffset(), 30 * 48 - 460.0f);  // 30 rows of 48 in a window of 452
  Drag(100, 10, /*hold=*/true);
  EXPECT_NEAR(scroll->scrollOffset(), 100, 0.5f);  // held still: no glide
  tw.StepSeconds(1);
  EXPECT_NEAR(scroll->scrollOffset(), 100, 0.5f);

  Drag(100, 5);  // a quick flick glides on after the finger has gone
  const float released = scroll->scrollOffset();
  tw.StepSeconds(0.5);
  const float gliding = scroll->scrollOffset();
  EXPECT_GT(gliding, released + 50);
  tw.StepSeconds(5);
  const float rest = scroll->scrollOffset();
  EXPECT_GT(rest, gliding);
  tw.StepSeconds(1);
  EXPECT_EQ(scroll->scrollOffset(), rest);
}

TEST_F(LeaderboardScrollTest, PastAnEdgeTheListGivesALittleAndSpringsBack) {
  Drag(-200, 20, /*hold=*/true);  // pulled down at the top
  EXPECT_LT(scroll->scrollOffset(), 0);
  EXPECT_GT(scroll->scrollOffset(), -200 * 0.5f);
  tw.StepSeconds(1);
  EXPECT_EQ(scroll->scrollOffset(), 0);

  for (int i = 0; i < 4; ++i) Drag(400, 4);  // flung hard toward the end
  tw.StepSeconds(6);
  EXPECT_EQ(scroll->scrollOffset(), scroll->maxOffset());
  // Only rows in the window are drawn; the last row is one of them.
  const auto& rows = scroll->content.Get()->transform().children();
  EXPECT_TRUE(rows.back()->gameObject().activeSelf());
  EXPECT_FALSE(rows.front()->gameObject().activeSelf());
}

TEST_F(LeaderboardScrollTest, AWheelOrATouchpadOverTheListScrollsItAndStopsAtItsEnds) {
  const auto wheel = [this](Vec2 at, Vec2 notches) {
    tw.input.Scroll(tw.nextFrame(), {at, notches});
    tw.Step();
  };
  const Vec2 overList{195, 300};
  wheel(overList, {0, -3});  // three notches toward the player: three rows on
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 3 * 48);
  wheel(overList, {0, 1});
  EXPECT_FLOAT_EQ(scroll->scrollOffset(), 2 * 48);
  for (int i = 0; i < 20; ++i) wheel(overList, {0, -0.1f});  // a touchpad's small steps
  EXPECT_NEAR(scroll->scrollOffset(), 4 * 48, 0.01f);
  wheel(overList, {0, 0.5f});
  EXPECT_NEAR(scroll->scrollOffset(), 3.5f * 48, 0.01f);

  wheel({195, 820}, {0, -5});  // over the panel's title, not the list
  EXPECT_NEAR(scroll->scrollOffset(), 3.5f * 48, 0.01f);

  wheel(overList, {0, 50});
  EXPECT_EQ(scroll->scrollOffset(), 0) << "no further than the first row";
  wheel(overList, {0, -500});
  EXPECT_EQ(scroll->scrollOffset(), scroll->maxOffset()) << "no further than the last";
  tw.StepSeconds(1);
  EXPECT_EQ(scroll->scrollOffset(), scroll->maxOffset()) << "and no spring or glide after it";
}

}  // namespace
