// The rabbit's judgement of the cell it hops onto: any cell of the road is safe, only the end
// cell wins, and any other cell drops the rabbit into the water after the hop has been played.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/rabbit_on_road.h"
#include "support/math_expect.h"

namespace {

using engine::Key;
using engine::Vec3i;
using rabbit::kDown;
using rabbit::kLeft;
using rabbit::kRight;
using rabbit::kUp;
using testing_support::Cell;
using testing_support::Near;
using testing_support::RabbitOnRoad;
using testing_support::WindingRoad;

constexpr int kHopFrames = 24;  // 0.4 s

TEST(PlayerRulesTest, EveryRoadCellIsSafeAndItsSunkenTileComesBackUp) {
  struct Case {
    std::string name;
    std::vector<Vec3i> moves;
    Vec3i cell;
    int roadIndex;
  };
  const std::vector<Case> cases = {
      {"the next cell of the road", {kUp}, Cell(0, 1), 1},
      {"back onto the start cell", {kUp, kDown}, Cell(0, 0), 0},
      {"back onto the cell just left", {kUp, kRight, kLeft}, Cell(0, 1), 1},
      {"a neighbouring cell four steps further along", {kUp, kUp}, Cell(0, 2), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RabbitOnRoad road(WindingRoad());
    road.HideAllTiles();
    ASSERT_GT(road.SunkDepth(c.roadIndex), 1.0f);

    for (Vec3i move : c.moves) {
      road.rabbit->Move(move);
      road.tw.Step(kHopFrames + 1);
    }
    road.tw.StepSeconds(1);

    EXPECT_EQ(road.rabbit->positionInt, c.cell);
    EXPECT_TRUE(road.rabbit->CanControl);
    EXPECT_FALSE(road.animator().IsInState("Fall"));
    EXPECT_TRUE(Near(road.rabbit->transform().position(), road.TilePosition(c.roadIndex)));
    EXPECT_NEAR(road.SunkDepth(c.roadIndex), 0.0f, 1e-4f) << "the tile under the rabbit is shown";
    EXPECT_GT(road.SunkDepth(5), 1.0f) << "the end tile, never stepped on, stays sunk";
  }
}

TEST(PlayerRulesTest, OnlyTheEndCellWinsAndItDropsTheMovesStillQueued) {
  RabbitOnRoad road({Cell(0, 0), Cell(0, 1), Cell(0, 2)});
  // Two presses reach the end cell; the two after them wait in the queue.
  const auto first = road.tw.nextFrame();
  for (std::uint64_t k = 0; k < 4; ++k) road.tw.input.Key(first + k, Key::Up);
  road.tw.Step(4);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 1));
  EXPECT_TRUE(road.rabbit->CanControl) << "a road cell short of the end does not win";
  EXPECT_EQ(road.rabbit->moveQueue().size(), 3u);

  ASSERT_TRUE(road.tw.StepUntil([&] { return road.rabbit->positionInt == Cell(0, 2); }, 60));
  EXPECT_FALSE(road.rabbit->CanControl);
  EXPECT_TRUE(road.rabbit->moveQueue().empty());

  // The carrot is pulled: the victory routine runs. No further hop is ever made.
  EXPECT_TRUE(road.tw.StepUntil([&] { return road.animator().IsInState("PullCarrot"); }, 20));
  road.tw.StepSeconds(3);
  EXPECT_EQ(road.rabbit->positionInt, Cell(0, 2));
  EXPECT_TRUE(Near(road.rabbit->transform().position(), road.TilePosition(2)));
}

TEST(PlayerRulesTest, AWaterCellLosesAtOnceButTheHopIsStillPlayedToTheEnd) {
  RabbitOnRoad road(WindingRoad());
  const engine::Vec3 water = road.map->intToFloatMovements.at(kLeft);
  // A press into the water, then two more before the first hop has landed.
  const auto pressed = road.tw.nextFrame();
  road.tw.input.Key(pressed, Key::Left);
  road.tw.input.Key(pressed + 1, Key::Up);
  road.tw.input.Key(pressed + 2, Key::Up);
  road.tw.Step();

  // The losing frame itself: the cell is taken, control is off and the camera is on its way.
  EXPECT_EQ(road.rabbit->positionInt, Cell(-1, 0));
  EXPECT_FALSE(road.rabbit->CanControl);
  EXPECT_TRUE(Near(road.rabbit->targetPosition(), water));
  EXPECT_TRUE(road.camera->moveRoutine().IsAlive());
  // The hop's trigger is taken first; the fall follows in the next frame.
  road.tw.Step();
  EXPECT_TRUE(road.animator().IsInState("Fall"));

  // The hop goes on to the water cell and ends with OnMoved, however the fall looks.
  road.tw.Step(kHopFrames - 3);
  EXPECT_EQ(road.movesCompleted, 0);
  road.tw.Step(2);
  EXPECT_EQ(road.movesCompleted, 1);
  EXPECT_TRUE(Near(road.rabbit->transform().position(), water));

  // The presses after the fall were never taken; the camera came to the water cell.
  road.tw.StepSeconds(3.5);
  EXPECT_EQ(road.rabbit->positionInt, Cell(-1, 0));
  EXPECT_TRUE(road.rabbit->moveQueue().empty());
  EXPECT_EQ(road.movesCompleted, 1);
  EXPECT_TRUE(Near(road.camera->transform().position(), water));
  EXPECT_TRUE(road.animator().GetBool("skyfall"));
}

TEST(PlayerRulesTest, MovesQueuedBeforeAFallAreDroppedWhenTheFallEnds) {
  RabbitOnRoad road(WindingRoad());
  // Up, then left into the water while a second Up still waits in the queue.
  const auto pressed = road.tw.nextFrame();
  road.tw.input.Key(pressed, Key::Up);
  road.tw.input.Key(pressed + 1, Key::Left);
  road.tw.input.Key(pressed + 2, Key::Up);
  road.tw.Step(3);
  ASSERT_EQ(road.rabbit->moveQueue().size(), 2u);

  ASSERT_TRUE(road.tw.StepUntil([&] { return !road.rabbit->CanControl; }, 60));
  EXPECT_EQ(road.rabbit->positionInt, Cell(-1, 1));
  EXPECT_EQ(road.rabbit->moveQueue().size(), 1u) << "kept until the fall ends";

  road.tw.StepSeconds(3);
  EXPECT_TRUE(road.rabbit->moveQueue().empty());
  EXPECT_EQ(road.rabbit->positionInt, Cell(-1, 1));
}

}  // namespace
