/*
 * Generates roads through the map fixture and checks their shape, size and spread, then the
 * lookups that read a finished road. A test sets the level and then calls GenerateMap, which
 * leaves its result in the map controller's public fields. Roads built on one fixture form a
 * chain: the end cell of one is the start cell of the next. A new fixture begins a new run, whose
 * first road starts at the origin. Where a test picks a seed, it does so before constructing the
 * fixture, because the constructor begins the run.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/run_book.h"
#include "map/map_controller.h"
#include "map/map_fixture.h"
#include "platform/core/math.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;
using engine::Vec3i;
using rabbit::kDown;
using rabbit::kLeft;
using rabbit::kRight;
using rabbit::kUp;
using rabbit::MapController;
using testing_support::Describe;
using testing_support::MapFixture;
using testing_support::TestWorld;

// Every rule a finished road keeps, for a road of `level` that began at `start`.
::testing::AssertionResult KeepsTheRoadRules(const MapController& map, int level, Vec3i start) {
  const std::vector<Vec3i>& road = map.landIntPositions;
  // A road of level n has n + 1 moves and n + 2 cells. Level 5 gives 6 moves and 7 cells, with
  // countStep allowed from 6 to 8.
  const int height = level + 1;
  auto fail = [&](const std::string& why) {
    return ::testing::AssertionFailure()
           << "level " << level << " from " << Describe(start) << ": " << why;
  };
  if (map.startIntPosition != start) return fail("starts at " + Describe(map.startIntPosition));
  if (map.mapHeight != height) return fail("mapHeight " + std::to_string(map.mapHeight));
  // Checked before any cell is read: from level 1 up it guarantees at least three cells, so
  // front(), road[1] and road[size - 2] exist.
  if (static_cast<int>(road.size()) != height + 1) {
    return fail(std::to_string(road.size()) + " cells");
  }
  if (road.front() != start) return fail("first cell " + Describe(road.front()));
  if (map.endIntPosition != road.back()) return fail("end " + Describe(map.endIntPosition));
  if (map.countStep < height || map.countStep > height + 2) {
    return fail("countStep " + std::to_string(map.countStep));
  }

  // The key leaves out z because the loop rejects a cell off the plane before it gets here.
  std::set<std::pair<int, int>> seen;
  bool onlyUp = true;
  for (std::size_t i = 0; i < road.size(); ++i) {
    const Vec3i cell = road[i];
    if (cell.z != 0) return fail("cell " + Describe(cell) + " leaves the plane");
    // Measured from the start column, not from column 0, since a chained road begins wherever the
    // last one ended.
    if (std::abs(cell.x - start.x) > map.mapWidth) {
      return fail("cell " + Describe(cell) + " is outside the open columns");
    }
    if (!seen.insert({cell.x, cell.y}).second) return fail("cell " + Describe(cell) + " twice");
    if (i == 0) continue;
    // No later cell may share the start row, which rules out a sideways first move as well as a
    // dip below the start.
    if (cell.y <= start.y) return fail("cell " + Describe(cell) + " in or below the start row");
    const Vec3i move = road[i] - road[i - 1];
    // Down is refused along with diagonals and gaps, so the row number cannot fall along the road.
    if (move != kUp && move != kLeft && move != kRight) {
      return fail("move " + Describe(move) + " into " + Describe(cell));
    }
    if (i >= 2 && move.x != 0 && road[i - 1] - road[i - 2] == Vec3i{-move.x, 0, 0}) {
      return fail("reverses into " + Describe(cell));
    }
    onlyUp = onlyUp && move == kUp;
  }
  if (road[1] - road[0] != kUp) return fail("first move is not Up");
  if (road[road.size() - 1] - road[road.size() - 2] != kUp) return fail("last move is not Up");
  // Without Down moves the climb equals the number of Up moves. The first and last moves are Up,
  // so it is at least 2, and each sideways move takes one row off the maximum. At level 2, Up,
  // Right, Up climbs 2 rows and Up, Up, Up climbs 3.
  const int climb = road.back().y - start.y;
  if (climb < 2 || climb > height) return fail("ends " + std::to_string(climb) + " rows up");
  if (climb == height && !onlyUp) return fail("reaches the top row with a sideways move");
  return ::testing::AssertionSuccess();
}

TEST(RoadSearch, EveryRoadOfAChainedRunKeepsTheRules) {
  constexpr int kLastLevel = 300;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    TestWorld tw(seed);
    MapFixture fixture(tw.world);
    Vec3i start;
    for (int level = 1; level <= kLastLevel; ++level) {
      fixture.SetLevel(level);
      fixture.map->GenerateMap();
      // A fatal assertion, because the next level's expected start is taken from this road.
      ASSERT_TRUE(KeepsTheRoadRules(*fixture.map, level, start)) << "seed " << seed;
      start = fixture.map->endIntPosition;
    }
    // Roads that keep the rules are not enough: the search must also have got through all 300
    // levels without logging a failure.
    EXPECT_TRUE(tw.log.LinesStartingWith("No road found").empty()) << "seed " << seed;
  }
}

TEST(RoadSearch, ALongRoadFarUpTheGridKeepsTheRules) {
  TestWorld tw(7);
  MapFixture fixture(tw.world);
  Vec3i start;
  // The levels go down and up again, so the short road must not keep cells or sizes from the long
  // one before it, and the last road starts high above the origin.
  for (int level : {450, 3, 600}) {
    fixture.SetLevel(level);
    fixture.map->GenerateMap();
    ASSERT_TRUE(KeepsTheRoadRules(*fixture.map, level, start));
    start = fixture.map->endIntPosition;
  }
}

TEST(RoadSearch, TheFirstRoadAtLevelOneClimbsStraightUp) {
  // Level 1 has two moves, and both the first and the last must be Up, so one shape is left
  // whatever the seed.
  const std::vector<Vec3i> straightUp{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  TestWorld tw;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    // The fixture's constructor calls BeginRun on this shared book, so the seed must be set first.
    rabbit::RunBook::Shared().UseFixedSeeds(seed);
    MapFixture fixture(tw.world);
    fixture.SetLevel(1);
    fixture.map->GenerateMap();
    ASSERT_TRUE(fixture.map->landIntPositions == straightUp)
        << "seed " << seed << ": " << Describe(fixture.map->landIntPositions);
    ASSERT_TRUE(fixture.map->endIntPosition == (Vec3i{0, 2, 0})) << "seed " << seed;

    fixture.SetLevel(2);
    fixture.map->GenerateMap();
    ASSERT_TRUE(fixture.map->startIntPosition == (Vec3i{0, 2, 0})) << "seed " << seed;
  }
}

TEST(RoadSearch, TheLevelTwoRoadTakesEachOfItsThreeShapesAboutAThirdOfTheTime) {
  // Level 2 has three moves with Up at both ends. The middle one is free to be Up, Right or Left,
  // which gives these three shapes, starting at row 2 where the level 1 road ends.
  const std::vector<Vec3i> straight{{0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}};
  const std::vector<Vec3i> right{{0, 2, 0}, {0, 3, 0}, {1, 3, 0}, {1, 4, 0}};
  const std::vector<Vec3i> left{{0, 2, 0}, {0, 3, 0}, {-1, 3, 0}, {-1, 4, 0}};
  constexpr int kRuns = 3000;
  std::map<std::string, int> shapes;
  TestWorld tw;
  for (int run = 0; run < kRuns; ++run) {
    rabbit::RunBook::Shared().UseFixedSeeds(static_cast<std::uint32_t>(run + 1));
    MapFixture fixture(tw.world);
    fixture.SetLevel(1);
    fixture.map->GenerateMap();
    fixture.SetLevel(2);
    fixture.map->GenerateMap();
    ++shapes[Describe(fixture.map->landIntPositions)];
  }
  // Comes before the shares are read, because operator[] would add a missing shape with a count of
  // 0. Exactly three keys also means that no other shape turned up.
  ASSERT_EQ(shapes.size(), 3u);
  for (const auto& shape : {straight, right, left}) {
    const double share = static_cast<double>(shapes[Describe(shape)]) / kRuns;
    // With 3000 runs a third is 1000, and the tolerance accepts roughly 850 to 1150.
    EXPECT_NEAR(share, 1.0 / 3.0, 0.05) << "ending at " << Describe(shape.back());
  }
}

TEST(RoadSearch, ARoadMayRunAlongEitherSideColumnButNeverPastIt) {
  // At level 5 the road has room for four sideways moves: exactly the half-width.
  TestWorld tw(3);
  int leftmost = 0;
  int rightmost = 0;
  for (int run = 0; run < 600; ++run) {
    MapFixture fixture(tw.world);
    fixture.SetLevel(5);
    fixture.map->GenerateMap();
    ASSERT_EQ(fixture.map->mapWidth, 4);
    // Each run has its own fixture, so the road starts at column 0 and x is the distance from the
    // start column. Up, four times Right, Up reaches column 4.
    for (Vec3i cell : fixture.map->landIntPositions) {
      leftmost = std::min(leftmost, cell.x);
      rightmost = std::max(rightmost, cell.x);
    }
  }
  EXPECT_EQ(leftmost, -4);
  EXPECT_EQ(rightmost, 4);
}

// One row of expected sizes. cells is mapHeight + 1, and the widths in the table equal two thirds
// of mapHeight rounded up: level 10 has height 11, and 7.33 becomes 8.
struct RoadSize {
  int level;
  int mapHeight;
  int cells;
  int mapWidth;
};

class RoadSizeByLevel : public ::testing::TestWithParam<RoadSize> {};

TEST_P(RoadSizeByLevel, FollowsFromTheLevel) {
  const RoadSize expected = GetParam();
  TestWorld tw;
  MapFixture fixture(tw.world);
  fixture.SetLevel(expected.level);
  fixture.map->GenerateMap();
  EXPECT_EQ(fixture.map->mapHeight, expected.mapHeight);
  EXPECT_EQ(fixture.map->landIntPositions.size(), static_cast<std::size_t>(expected.cells));
  EXPECT_EQ(fixture.map->mapWidth, expected.mapWidth);
}

INSTANTIATE_TEST_SUITE_P(Levels, RoadSizeByLevel,
                         ::testing::Values(RoadSize{1, 2, 3, 2}, RoadSize{2, 3, 4, 2},
                                           RoadSize{3, 4, 5, 3}, RoadSize{4, 5, 6, 4},
                                           RoadSize{5, 6, 7, 4}, RoadSize{10, 11, 12, 8},
                                           RoadSize{50, 51, 52, 34}),
                         [](const auto& info) {
                           // Google Test needs unique names made of letters, digits and
                           // underscores; the levels in the table differ, so they serve.
                           return "Level" + std::to_string(info.param.level);
                         });

TEST(RoadQueries, FindTheCellsOfTheCurrentRoadOnly) {
  TestWorld tw(5);
  MapFixture fixture(tw.world);
  MapController& map = *fixture.map;
  fixture.SetLevel(6);
  map.GenerateMap();
  // A copy, because the second GenerateMap below replaces the controller's list while the old
  // cells are still needed.
  const std::vector<Vec3i> road = map.landIntPositions;
  for (std::size_t i = 0; i < road.size(); ++i) {
    EXPECT_EQ(map.GetLandIndex(road[i]), static_cast<int>(i));
    EXPECT_TRUE(map.IsInsideLand(road[i]));
  }
  EXPECT_EQ(map.GetLandIndex(map.startIntPosition), 0);
  EXPECT_EQ(map.GetLandIndex(map.endIntPosition), map.mapHeight);
  // Near misses: the cells next to both ends, a road cell at the wrong depth, and a column one
  // past the half-width.
  for (Vec3i off : {road[0] + kDown, road[0] + kLeft, road.back() + kUp, Vec3i{0, 1, 1},
                    Vec3i{map.mapWidth + 1, 3, 0}}) {
    EXPECT_EQ(map.GetLandIndex(off), -1) << Describe(off);
    EXPECT_FALSE(map.IsInsideLand(off)) << Describe(off);
  }

  fixture.SetLevel(7);
  map.GenerateMap();
  // The old end is now the first cell, while the old start has left the list, so the lookup
  // follows the newest road.
  EXPECT_EQ(map.GetLandIndex(road.back()), 0);
  EXPECT_EQ(map.GetLandIndex(road.front()), -1);
  EXPECT_EQ(map.GetLandIndex(map.endIntPosition), map.mapHeight);
}

TEST(RoadQueries, GiveTheTileOfAnIndexAndNoneOutsideTheList) {
  TestWorld tw;
  MapFixture fixture(tw.world);
  fixture.SetLevel(1);
  fixture.map->GenerateMap();
  // The build has laid only the start tile so far.
  ASSERT_EQ(fixture.map->landObjects.size(), 1u);
  EXPECT_EQ(fixture.map->GetLandObject(0), fixture.map->landObjects[0].Get());
  EXPECT_NE(fixture.map->GetLandObject(0), nullptr);
  // Index 1 is a cell of the road, but no tile has been laid there yet, so the answer is null just
  // as for -1.
  EXPECT_EQ(fixture.map->GetLandObject(1), nullptr);
  EXPECT_EQ(fixture.map->GetLandObject(-1), nullptr);
}

TEST(RoadMoves, EachUnitMoveHasItsWorldOffset) {
  TestWorld tw;
  MapFixture fixture(tw.world);
  const std::vector<std::pair<Vec3i, Vec3>> table{{kUp, {0, 1.144f, 0}},
                                                  {kDown, {0, -1.144f, 0}},
                                                  {kLeft, {-1.44f, 0, 0}},
                                                  {kRight, {1.44f, 0, 0}}};
  // Equal sizes plus a match for each row mean the controller's table holds no further moves.
  ASSERT_EQ(fixture.map->intToFloatMovements.size(), table.size());
  for (const auto& [move, expected] : table) {
    Vec3 offset;
    ASSERT_TRUE(fixture.map->TryGetWorldOffset(move, offset)) << Describe(move);
    EXPECT_EQ(offset, expected) << Describe(move);
  }
  EXPECT_TRUE(tw.log.errors().empty());
}

TEST(RoadMoves, AnythingButAUnitMoveIsLoggedOnceAndIgnored) {
  TestWorld tw;
  MapFixture fixture(tw.world);
  for (Vec3i notAMove : {Vec3i{1, 1, 0}, Vec3i{0, 0, 0}, Vec3i{0, 2, 0}, Vec3i{0, 0, 1}}) {
    tw.log.Clear();
    // A marker value that no move yields, so that even writing a zero offset on failure would
    // show.
    const Vec3 untouched{7, 8, 9};
    Vec3 offset = untouched;
    EXPECT_FALSE(fixture.map->TryGetWorldOffset(notAMove, offset)) << Describe(notAMove);
    EXPECT_EQ(offset, untouched) << Describe(notAMove);
    ASSERT_EQ(tw.log.errors().size(), 1u) << Describe(notAMove);
    EXPECT_EQ(tw.log.errors()[0],
              "MapController: " + Describe(notAMove) + " is not a unit move; ignored");
  }
}

}  // namespace
