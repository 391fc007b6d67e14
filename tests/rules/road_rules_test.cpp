// The rules core on its own: a level's road from the run seed and the level alone, the
// judgement of a step, and a level's times as the game's routines really take them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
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
#include "rules/seed_mix.h"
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

// FNV-1a over a road as the rabbit walks it (each cell relative to the start), its end, how many
// cells the search appended and whether it found the road.
std::uint64_t RoadDigest(std::uint64_t hash, const Road& road) {
  const auto add = [&](std::int64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xFF;
      hash *= 0x100000001B3ull;
    }
  };
  for (const Cell cell : road.cells) {
    add(cell.x - road.start.x);
    add(cell.y - road.start.y);
    add(cell.z);
  }
  add(road.countStep);
  add(road.found);
  add(road.end.x - road.start.x);
  add(road.end.y - road.start.y);
  return hash;
}

// The game, the browser build, every stored record and the service's replay rely on these roads:
// however the search is made faster, it must give every seed and level the very same road. The
// digests were taken from the first search and pin every level of each band, up to the longest
// runs anyone plays, from a start away from the origin.
TEST(RoadOfALevel, IsTheRoadEveryRecordedRunWasGiven) {
  const struct {
    std::uint64_t runSeed;
    int firstLevel, lastLevel;
    std::uint64_t digest;
  } cases[] = {
      {0x1ull, 1, 10, 0x463834b01b1493dbull},
      {0x1ull, 11, 50, 0x1718a52a97f7c32cull},
      {0x1ull, 51, 200, 0x81a2c794f8ca0566ull},
      {0x1ull, 201, 300, 0x69c674926dfbf6d1ull},
      {0x1ull, 500, 500, 0xf2a96ccc65f4e6aaull},
      {0x1ull, 1000, 1000, 0xf969b23093a5a60dull},
      {0x7ull, 1, 10, 0x48cfcab65014bf21ull},
      {0x7ull, 11, 50, 0x55167484128f755dull},
      {0x7ull, 51, 200, 0xac1021c1a7053bc3ull},
      {0x7ull, 201, 300, 0xc44cdc8b3bd37885ull},
      {0x7ull, 500, 500, 0xbedc5b63b23030ecull},
      {0x7ull, 1000, 1000, 0x9cd1afaef759d111ull},
      {0x1352505ull, 1, 10, 0xa558b8a9f7b07146ull},
      {0x1352505ull, 11, 50, 0xc2afe8f7e6ff13bcull},
      {0x1352505ull, 51, 200, 0x98ffc57d86f2ceb3ull},
      {0x1352505ull, 201, 300, 0x6ff8c939793b4cacull},
      {0x1352505ull, 500, 500, 0x2b564cd4d3a8a72bull},
      {0x1352505ull, 1000, 1000, 0x0821451f385e39d4ull},
      {0xad5dc6eb8f034e4ull, 1, 10, 0x014b1cb8bdc20150ull},
      {0xad5dc6eb8f034e4ull, 11, 50, 0x8c3eed4aa08c3dcdull},
      {0xad5dc6eb8f034e4ull, 51, 200, 0xdda0fb05e4f0ccd4ull},
      {0xad5dc6eb8f034e4ull, 201, 300, 0x9c6bd0a42c5ed599ull},
      {0xad5dc6eb8f034e4ull, 500, 500, 0x0dae0910f6e6fa04ull},
      {0xad5dc6eb8f034e4ull, 1000, 1000, 0xa79cb6b727b6a75dull},
      {0x0ull, 1, 10, 0x09be0df52cb05455ull},
      {0x0ull, 11, 50, 0x7ce2416a97e20508ull},
      {0x0ull, 51, 200, 0x7f501fb61212c6b7ull},
      {0x0ull, 201, 300, 0xe591d0cbe70f7e04ull},
      {0x0ull, 500, 500, 0x863517454782124full},
      {0x0ull, 1000, 1000, 0x57c76e237f05047cull},
      {0xffffffffffffffffull, 1, 10, 0xbacb8179664fa441ull},
      {0xffffffffffffffffull, 11, 50, 0x2af5e182ea11f708ull},
      {0xffffffffffffffffull, 51, 200, 0xd2b42bf7ef23049full},
      {0xffffffffffffffffull, 201, 300, 0xf7ca6fa40df8c2e4ull},
      {0xffffffffffffffffull, 500, 500, 0xd06395a9a3a3d90aull},
      {0xffffffffffffffffull, 1000, 1000, 0x291f8ec03cb3991dull},
  };
  for (const auto& c : cases) {
    std::uint64_t digest = 0xCBF29CE484222325ull;
    for (int level = c.firstLevel; level <= c.lastLevel; ++level) {
      digest = RoadDigest(digest, rabbit::rules::SearchRoad(c.runSeed, level, {3, -2, 0}));
    }
    EXPECT_EQ(digest, c.digest) << "seed " << c.runSeed << ", levels " << c.firstLevel << " to "
                                << c.lastLevel;
  }
}

// SplitMix64's finaliser undone, so that a test can pick the draws a level's stream will make.
std::uint64_t UnMix64(std::uint64_t z) {
  const auto unshift = [](std::uint64_t y, int shift) {
    std::uint64_t x = y;
    for (int i = 0; i < 64 / shift; ++i) x = y ^ (x >> shift);
    return x;
  };
  const auto inverse = [](std::uint64_t a) {
    std::uint64_t x = a;  // right to 3 bits for an odd a; each step doubles them
    for (int i = 0; i < 5; ++i) x *= 2 - a * x;
    return x;
  };
  z = unshift(z, 31) * inverse(0x94D049BB133111EBull);
  z = unshift(z, 27) * inverse(0xBF58476D1CE4E5B9ull);
  return unshift(z, 30);
}

// A move order drawn as the search always drew it: one number from [0, 4) for each place,
// drawn again while it is taken.
std::array<int, 4> DrawnOneByOne(rabbit::rules::RoadStream& stream) {
  std::array<int, 4> order{};
  for (int k = 0; k < 4; ++k) {
    int r;
    do r = stream.Range(0, 4);
    while (std::find(order.begin(), order.begin() + k, r) != order.begin() + k);
    order[static_cast<std::size_t>(k)] = r;
  }
  return order;
}

// The orders are drawn a batch ahead; they must be the very orders drawn one by one, leave the
// stream where those draws leave it, and pass over a draw that the range refuses wherever it
// falls in a batch.
TEST(RoadStreams, DrawMoveOrdersAsOneByOne) {
  using rabbit::rules::RoadStream;
  std::vector<std::pair<std::uint64_t, int>> streams;
  for (std::uint64_t seed = 0; seed < 40; ++seed)
    streams.push_back({seed * 7919, 1 + static_cast<int>(seed)});
  constexpr int kLevel = 9;
  for (std::uint64_t place = 1; place <= 20; ++place) {
    // The stream's draw at `place` has all top bits set, which Range(0, 4) refuses.
    const std::uint64_t state =
        UnMix64(0xFFFFFFFF00C0FFEEull) - place * rabbit::rules::kGoldenGamma;
    const std::uint64_t seed =
        UnMix64(UnMix64(state) - rabbit::rules::kGoldenGamma * static_cast<std::uint64_t>(kLevel));
    ASSERT_EQ(rabbit::rules::LevelSeed(seed, kLevel), state);
    streams.push_back({seed, kLevel});
  }
  for (const auto& [seed, level] : streams) {
    RoadStream batched(seed, level), oneByOne(seed, level);
    for (int order = 0; order < 6; ++order) {
      ASSERT_EQ(batched.MoveOrder(), DrawnOneByOne(oneByOne))
          << "seed " << seed << " order " << order;
    }
    EXPECT_EQ(batched.Range(0, 1 << 30), oneByOne.Range(0, 1 << 30)) << "seed " << seed;
  }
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
  const rabbit::rules::RoadRows rows(road);
  for (const auto& c : cases) {
    for (const rabbit::rules::StepJudgement judged :
         {rabbit::rules::JudgeStep(road, c.cell),
          rabbit::rules::JudgeStepAt(road, c.cell, rows.LandIndex(c.cell))}) {
      EXPECT_EQ(judged.outcome, c.outcome) << c.what;
      EXPECT_EQ(judged.landIndex, c.index) << c.what;
    }
  }
}

// The replay finds cells by their row: every cell of a searched road and every cell around it
// must get the index the plain scan gives, and a road that is no staircase falls back to it.
TEST(StepJudgement, FindsEveryCellByItsRowAsTheScanDoes) {
  std::vector<Road> roads;
  for (std::uint64_t seed : {1u, 7u, 99u}) {
    for (int level : {1, 2, 5, 13, 40})
      roads.push_back(rabbit::rules::SearchRoad(seed, level, {4, -3, 0}));
  }
  const auto byHand = [](std::vector<Cell> cells) {
    Road road;
    road.cells = std::move(cells);
    road.start = road.cells.front();
    road.end = road.cells.back();
    return road;
  };
  roads.push_back(byHand({{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-2, 1, 0}, {-2, 2, 0}, {-1, 2, 0}}));
  // Steps down, and turns back along a row: scanned.
  roads.push_back(byHand({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}));
  roads.push_back(
      byHand({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 3, 0}}));
  roads.push_back(byHand({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {1, 2, 0}}));
  for (const Road& road : roads) {
    const rabbit::rules::RoadRows rows(road);
    const int reach = static_cast<int>(road.cells.size()) + 2;
    for (int x = road.start.x - reach; x <= road.start.x + reach; ++x) {
      for (int y = road.start.y - 2; y <= road.start.y + reach; ++y) {
        for (int z : {0, 1}) {
          ASSERT_EQ(rows.LandIndex({x, y, z}), rabbit::rules::LandIndex(road, {x, y, z}))
              << Shape(road) << " at (" << x << "," << y << "," << z << ")";
        }
      }
    }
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
