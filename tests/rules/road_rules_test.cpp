// The rules core on its own: a level's road from the run seed and the level alone, the
// judgement of a step, and a level's times as the game's routines really take them.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_scene_run.h"
#include "game/run_book.h"
#include "map/map_fixture.h"
#include "map/road_cells.h"
#include "platform/core/random.h"
#include "rules/level_times.h"
#include "rules/road.h"
#include "rules/road_stream.h"
#include "rules/run_seed.h"
#include "rules/step_judgement.h"
#include "support/test_world.h"

namespace {

using rabbit::rules::Cell;
using rabbit::rules::Road;

std::string Shape(const Road& road) {
  std::string text;
  for (Cell cell : road.cells) {
    const Cell relative = cell - road.start;
    text += "(" + std::to_string(relative.x) + "," + std::to_string(relative.y) + ")";
  }
  return text;
}

// Every recorded run is replayed from these numbers: a change to the mixing function or to the
// stream's draws must be a deliberate one, as it turns every stored record into a forgery.
TEST(RoadStreams, AreFixedForGood) {
  EXPECT_EQ(rabbit::rules::LevelSeed(1, 1), 0xbfef8030ddc2d772u);
  EXPECT_EQ(rabbit::rules::RunSeed("5b1c3f0e-8d2a-4c11-9e47-0f6a2b9c7d31", 4), 0xad5dc6eb8f034e4u);
  const Road road = rabbit::rules::SearchRoad(20260101, 6, {});
  const std::vector<Cell> expected{{0, 0, 0}, {0, 1, 0}, {1, 1, 0},  {1, 2, 0},
                                   {1, 3, 0}, {0, 3, 0}, {-1, 3, 0}, {-1, 4, 0}};
  EXPECT_TRUE(road.cells == expected) << Shape(road);
}

TEST(RoadStreams, GiveEveryRunAndLevelAStreamOfItsOwn) {
  // A plain sum of seed and level would hand run 1's level 2 the stream of run 2's level 1.
  std::set<std::uint64_t> seeds;
  for (std::uint64_t run = 0; run < 100; ++run) {
    for (int level = 1; level <= 100; ++level) seeds.insert(rabbit::rules::LevelSeed(run, level));
  }
  EXPECT_EQ(seeds.size(), 100u * 100u);

  std::set<std::string> shapes;
  for (std::uint64_t run = 1; run <= 200; ++run) {
    shapes.insert(Shape(rabbit::rules::SearchRoad(run, 8, {})));
  }
  EXPECT_GT(shapes.size(), 150u) << "level 8 has thousands of roads; 200 runs repeat few";
}

TEST(RoadOfALevel, DependsOnTheRunSeedAndTheLevelAlone) {
  const Road here = rabbit::rules::SearchRoad(77, 12, {});
  const Road there = rabbit::rules::SearchRoad(77, 12, {5, 40, 0});
  EXPECT_EQ(Shape(here), Shape(there)) << "the same road wherever it begins";
  EXPECT_EQ(there.start, (Cell{5, 40, 0}));
  EXPECT_EQ(there.end - there.start, here.end);

  // The map's roads are the rules core's, however much the looks draw in between.
  testing_support::TestWorld tw;
  testing_support::MapFixture fixture(tw.world);
  fixture.game->SetRunSeed(77);
  const std::vector<Road> expected = rabbit::rules::RoadsOfRun(77, 12);
  for (int level = 1; level <= 12; ++level) {
    for (int draw = 0; draw < level * 7; ++draw) engine::Random::Range(0, 4);
    fixture.SetLevel(level);
    fixture.map->GenerateMap();
    const Road& road = expected[static_cast<std::size_t>(level - 1)];
    ASSERT_EQ(fixture.map->landIntPositions.size(), road.cells.size()) << "level " << level;
    for (std::size_t i = 0; i < road.cells.size(); ++i) {
      EXPECT_EQ(rabbit::ToCell(fixture.map->landIntPositions[i]), road.cells[i])
          << "level " << level << " cell " << i;
    }
  }
}

TEST(StepJudgement, IsMadeOnTheCellAlone) {
  // Winds right and back left: (0, 2) touches (0, 1) but lies three road steps further on.
  Road road;
  road.cells = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 3, 0}};
  road.start = road.cells.front();
  road.end = road.cells.back();
  using rabbit::rules::StepOutcome;
  const struct {
    const char* what;
    Cell cell;
    StepOutcome outcome;
    int index;
  } cases[] = {
      {"the next cell", {0, 1, 0}, StepOutcome::OnRoad, 1},
      {"the start cell", {0, 0, 0}, StepOutcome::OnRoad, 0},
      {"a touching cell further on", {0, 2, 0}, StepOutcome::OnRoad, 4},
      {"the end cell", {0, 3, 0}, StepOutcome::EndReached, 5},
      {"water beside the road", {-1, 1, 0}, StepOutcome::OffRoad, -1},
      {"water below the start", {0, -1, 0}, StepOutcome::OffRoad, -1},
      {"a road cell out of the plane", {0, 1, 1}, StepOutcome::OffRoad, -1},
  };
  for (const auto& c : cases) {
    const rabbit::rules::StepJudgement judged = rabbit::rules::JudgeStep(road, c.cell);
    EXPECT_EQ(judged.outcome, c.outcome) << c.what;
    EXPECT_EQ(judged.landIndex, c.index) << c.what;
  }
}

TEST(LevelTimes, FollowFromTheLevel) {
  const struct {
    int level;
    double rise, stand, sink;
  } cases[] = {
      {1, 0.3 + 2 * 0.4, 0.5, 1 * 0.2},     {9, 0.3 + 10 * 0.4, 0.5, 9 * 0.2},
      {10, 0.3 + 11 * 0.36, 0.5, 10 * 0.2}, {49, 0.3 + 50 * 0.24, 0.5, 49 * 0.2},
      {50, 0.3 + 51 * 0.2, 0.5, 50 * 0.2},  {400, 0.3 + 401 * 0.2, 0.5, 400 * 0.2},
  };
  for (const auto& c : cases) {
    const rabbit::rules::LevelTimes times = rabbit::rules::TimesOfLevel(c.level);
    EXPECT_NEAR(times.rise, c.rise, 1e-5) << "level " << c.level;
    EXPECT_NEAR(times.stand, c.stand, 1e-6) << "level " << c.level;
    EXPECT_NEAR(times.sink, c.sink, 1e-5) << "level " << c.level;
    EXPECT_NEAR(times.hop, 0.4, 1e-6) << "level " << c.level;
    EXPECT_NEAR(times.playFrom(), c.rise + c.stand, 1e-5) << "level " << c.level;
  }
}

// A replay trusts these times to say when the player could first move: the game must hand
// control over no earlier, and not much later than its waits' frame boundaries make it.
TEST(LevelTimes, AreWhenTheGameHandsControlOver) {
  for (int level : {1, 12, 55}) {
    SCOPED_TRACE("level " + std::to_string(level));
    testing_support::GameSceneRun run;
    run.game().SetCurrentLevel(level);
    const std::string building = "Building Level " + std::to_string(level);
    ASSERT_TRUE(run.tw.StepUntil([&] { return run.label() == building; }));
    const double searched = run.tw.world.clock().time;
    ASSERT_TRUE(run.StepUntilPlaying(120));
    const double elapsed = run.tw.world.clock().time - searched;

    const rabbit::rules::LevelTimes times = rabbit::rules::TimesOfLevel(level);
    // Each of the build's waits (the first tile, a paint delay per tile, the standing road)
    // ends on the first frame after its time.
    const int waits = rabbit::rules::PathDistance(level) + 2;
    EXPECT_GE(elapsed, times.playFrom() - 1e-6);
    EXPECT_LE(elapsed, times.playFrom() + waits * testing_support::kFrame + 1e-6);
  }
}

}  // namespace
