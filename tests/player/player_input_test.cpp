// The rabbit's two ways of being steered: arrow keys wait in a queue and are taken one hop
// apart, swipes are judged when the finger is lifted and hop at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/rabbit_on_road.h"
#include "support/math_expect.h"

namespace {

using engine::Key;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3i;
using testing_support::Cell;
using testing_support::Near;
using testing_support::RabbitOnRoad;
using testing_support::WindingRoad;

// A road with a cell on every side of the start, so a swipe either way is judged safe.
std::vector<Vec3i> CrossRoads() {
  return {Cell(0, 0),  Cell(0, 1),   Cell(1, 1),  Cell(1, 0),  Cell(1, -1),
          Cell(0, -1), Cell(-1, -1), Cell(-1, 0), Cell(-1, 1), Cell(-1, 2)};
}

// The frame numbers on which the rabbit's cell changed, from now on for `frames` frames.
std::vector<std::uint64_t> FramesOfHops(RabbitOnRoad& road, int frames) {
  std::vector<std::uint64_t> hops;
  Vec3i cell = road.rabbit->positionInt;
  for (int i = 0; i < frames; ++i) {
    const std::uint64_t frame = road.tw.nextFrame();
    road.tw.Step();
    if (!(road.rabbit->positionInt == cell)) hops.push_back(frame);
    cell = road.rabbit->positionInt;
  }
  return hops;
}

TEST(PlayerInputTest, AKeyWithNothingQueuedHopsInTheFrameItGoesDown) {
  RabbitOnRoad road(WindingRoad());
  road.tw.Step(3);
  road.tw.input.Key(road.tw.nextFrame(), Key::Up);
  road.tw.Step();
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 1));
  EXPECT_TRUE(road.rabbit->moveQueue().empty());
  EXPECT_FLOAT_EQ(road.rabbit->movingTimer(), 0.4f);
}

TEST(PlayerInputTest, MovesAskedForWhileTheRabbitDropsOntoItsTileWaitForTheLanding) {
  // Control is on as the rabbit is cloned, but it is still in the air above its first tile.
  RabbitOnRoad road(WindingRoad(), false);
  ASSERT_FALSE(road.rabbit->landed());
  const std::uint64_t swiped = road.tw.nextFrame();
  road.tw.input.Swipe(swiped, {200, 300}, {200, 450}, 3);
  road.tw.input.Key(swiped + 10, Key::Right);
  road.tw.Step(12);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 0)) << "no hop in mid-air";
  EXPECT_TRUE(Near(road.rabbit->transform().position(), road.TilePosition(0)));
  EXPECT_EQ(road.rabbit->moveQueue(), (std::vector<Vec3i>{Cell(0, 1), Cell(1, 0)}))
      << "the swipe waits in the queue, ahead of the key pressed after it";

  // The swipe is the first hop, as soon as the rabbit has touched down; the key follows one
  // hop later, as queued keys do.
  std::uint64_t landing = 0;
  std::vector<std::uint64_t> hops;
  Vec3i cell = road.rabbit->positionInt;
  for (int i = 0; i < 120; ++i) {
    const std::uint64_t frame = road.tw.nextFrame();
    road.tw.Step();
    if (!landing && road.rabbit->landed()) landing = frame;
    if (!(road.rabbit->positionInt == cell)) hops.push_back(frame);
    cell = road.rabbit->positionInt;
  }
  ASSERT_NE(landing, 0u);
  EXPECT_NEAR(static_cast<double>(landing - swiped + 1) / 60, 0.95, 0.05) << "the drop's length";
  ASSERT_EQ(hops.size(), 2u);
  EXPECT_EQ(hops[0], landing + 1) << "the frame after the touch-down";
  EXPECT_NEAR(static_cast<double>(hops[1] - hops[0]), 0.4 * 60, 1.5);
  EXPECT_EQ(road.rabbit->positionInt, Cell(1, 1));
}

TEST(PlayerInputTest, KeysPressedQuicklyHopOneHopApartInTheOrderPressed) {
  RabbitOnRoad road(WindingRoad());
  const std::uint64_t first = road.tw.nextFrame();
  road.tw.input.Key(first, Key::Up);
  road.tw.input.Key(first + 3, Key::Right);
  road.tw.input.Key(first + 6, Key::Up);

  const std::vector<std::uint64_t> hops = FramesOfHops(road, 120);
  ASSERT_EQ(hops.size(), 3u);
  EXPECT_EQ(hops[0], first);
  // One hop lasts 0.4 s, 24 frames; the queue takes the next move within a frame after it.
  for (std::size_t i = 1; i < hops.size(); ++i) {
    EXPECT_GE(hops[i] - hops[i - 1], 24u) << "hop " << i;
    EXPECT_LE(hops[i] - hops[i - 1], 25u) << "hop " << i;
  }
  EXPECT_EQ(road.rabbit->positionInt, Cell(1, 2)) << "up, right, up";
}

TEST(PlayerInputTest, AKeyHeldDownIsOneMoveAndTwoKeysInOneFrameQueueOnlyTheFirst) {
  RabbitOnRoad road(WindingRoad());
  // A key goes down once however long it is held; Up is looked at before Left.
  const std::uint64_t frame = road.tw.nextFrame();
  road.tw.input.Key(frame, Key::Left);
  road.tw.input.Key(frame, Key::Up);
  const std::vector<std::uint64_t> hops = FramesOfHops(road, 90);
  EXPECT_EQ(hops, std::vector<std::uint64_t>{frame});
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 1));
  EXPECT_TRUE(road.rabbit->CanControl) << "Left, into the water, was never taken";
}

TEST(PlayerInputTest, KeysAndSwipesWhileControlIsOffAreIgnored) {
  RabbitOnRoad road(WindingRoad());
  road.rabbit->CanControl = false;
  const std::uint64_t frame = road.tw.nextFrame();
  road.tw.input.Key(frame, Key::Up);
  road.tw.input.Swipe(frame + 2, {200, 300}, {200, 450});
  road.tw.Step(20);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 0));
  EXPECT_TRUE(road.rabbit->moveQueue().empty());
  EXPECT_TRUE(road.tw.log.LinesStartingWith("vertical=").empty()) << "no swipe was judged";

  // Nothing was kept for later either.
  road.rabbit->CanControl = true;
  road.tw.Step(60);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 0));
}

TEST(PlayerInputTest, ASwipeDuringAHopHopsAtOnceAndTheRabbitRestsWhereBothMovesLead) {
  RabbitOnRoad road(WindingRoad());
  const std::uint64_t pressed = road.tw.nextFrame();
  road.tw.input.Key(pressed, Key::Up);
  // Lifted 10 frames into the first hop, a swipe to the right.
  road.tw.input.Swipe(pressed + 4, {200, 300}, {320, 310}, 6);
  road.tw.Step(10);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 1));
  road.tw.Step();
  EXPECT_EQ(road.rabbit->positionInt, Cell(1, 1)) << "the swipe does not wait for the hop";
  EXPECT_EQ(road.movesCompleted, 0);

  road.tw.StepSeconds(1);
  EXPECT_EQ(road.movesCompleted, 2);
  EXPECT_TRUE(Near(road.rabbit->transform().position(), road.TilePosition(2)));
  EXPECT_TRUE(Near(road.rabbit->targetPosition(), road.TilePosition(2)));
}

TEST(PlayerInputTest, SwipesCountOnlyWhenTheLongerAxisBeatsTheThresholdAndTheOtherAxis) {
  struct Case {
    std::string name;
    Vec2 travel;
    Vec3i cell;  // where the rabbit ends; the start (0, 0) when no move was made
  };
  const std::vector<Case> cases = {
      {"exactly 50 px up", {0, 50}, Cell(0, 0)},
      {"51 px up", {0, 51}, Cell(0, 1)},
      {"51 px left", {-51, 0}, Cell(-1, 0)},
      {"120 px up and 120 px right", {120, 120}, Cell(0, 0)},
      {"80 px up and 60 px right", {60, 80}, Cell(0, 1)},
      {"60 px up and 80 px right", {80, 60}, Cell(1, 0)},
      {"80 px down and 20 px left", {-20, -80}, Cell(0, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RabbitOnRoad road(CrossRoads());
    const Vec2 from{195, 420};
    road.tw.input.Swipe(road.tw.nextFrame(), from, from + c.travel, 8);
    road.tw.Step(40);
    EXPECT_EQ(road.rabbit->positionInt, c.cell);
    EXPECT_TRUE(road.rabbit->CanControl);
  }
}

TEST(PlayerInputTest, EachLiftedFingerLogsItsMeasuresInTheOrderTheyAreTaken) {
  struct Case {
    std::string name;
    Vec2 travel;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a tap", {0, 0}, {"vertical=0", "horizontal=0"}},
      {"a short touch", {12.5f, -30}, {"vertical=30", "horizontal=12.5"}},
      {"a vertical swipe", {-8, 120}, {"vertical=120", "vertical=120", "horizontal=8"}},
      {"a horizontal swipe",
       {80, 4},
       {"vertical=4", "horizontal=80", "horizontal=80", "vertical=4"}},
      // Long enough upward to be weighed, yet beaten by the horizontal axis.
      {"a horizontal swipe that rose past the threshold",
       {80, 60},
       {"vertical=60", "vertical=60", "horizontal=80", "horizontal=80", "horizontal=80",
        "vertical=60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RabbitOnRoad road(CrossRoads());
    road.tw.log.Clear();
    const Vec2 from{100, 200};
    road.tw.input.Swipe(road.tw.nextFrame(), from, from + c.travel, 5);
    road.tw.Step(10);
    EXPECT_EQ(road.tw.log.lines(), c.lines);
  }
}

TEST(PlayerInputTest, ALiftedFingerIsMeasuredFromTheLatestTouchToBegin) {
  RabbitOnRoad road(WindingRoad());
  const std::uint64_t frame = road.tw.nextFrame();
  // Finger 1 goes down high; finger 2 goes down lower and is still down when finger 1 lifts
  // a little below where it began. Measured from finger 2's start, that is a swipe up.
  road.tw.input.Touch(frame, Touch{1, TouchPhase::Began, {200, 400}});
  road.tw.input.Touch(frame + 1, Touch{2, TouchPhase::Began, {200, 100}});
  road.tw.input.Touch(frame + 3, Touch{1, TouchPhase::Ended, {200, 300}});
  // Finger 2 lifts far to the right after the hop: right, from its own start.
  road.tw.input.Touch(frame + 40, Touch{2, TouchPhase::Ended, {400, 100}});

  road.tw.Step(4);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 1));
  road.tw.Step(40);
  EXPECT_EQ(road.rabbit->positionInt, Cell(1, 1));
  EXPECT_TRUE(road.rabbit->CanControl);
}

TEST(PlayerInputTest, ATouchBegunWhileControlWasOffIsMeasuredFromTheLastStartSeenWithControl) {
  RabbitOnRoad road(WindingRoad());
  const std::uint64_t frame = road.tw.nextFrame();
  // A tap with control on records its start.
  road.tw.input.Swipe(frame, {200, 100}, {200, 100}, 2);
  road.tw.Step(3);
  // A touch that begins with control off and ends with it on again.
  road.rabbit->CanControl = false;
  road.tw.input.Touch(road.tw.nextFrame(), Touch{0, TouchPhase::Began, {200, 500}});
  road.tw.Step();
  road.rabbit->CanControl = true;
  road.tw.input.Touch(road.tw.nextFrame(), Touch{0, TouchPhase::Ended, {200, 400}});
  road.tw.Step();
  // From (200, 100) it rose 300 px: up. From its own start it would have gone down, into water.
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 1));
}

}  // namespace
