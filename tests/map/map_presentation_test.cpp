/*
 * Follows a road through its life on the map: laid tile by tile, reported as standing, sunk, and
 * replaced by the next. Some tests open the full scene, others drive a map controller with a
 * recording camera, the real tile template and a carrot. In both, a subscription to OnGenerated
 * notes the clock time at which the road stands. A build needs its level set before GenerateMap is
 * called; the road's cells are then known at once while its tiles arrive over later frames, so the
 * tests step the world between their checks.
 */
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/carrot_underground_controller.h"
#include "map/land_controller.h"
#include "map/map_controller.h"
#include "map/map_fixture.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite_mask.h"
#include "platform/time/tween_player.h"
#include "player/camera_controller.h"
#include "scenes/game_scene.h"
#include "scenes/game_tuning.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::Vec3i;
using rabbit::CarrotUndergroundController;
using rabbit::LandController;
using rabbit::MapController;
using testing_support::kFrame;
using testing_support::MapFixture;
using testing_support::Near;
using testing_support::TestWorld;

// A wait resumes in the first frame past its time, so a measured span may run one frame long.
constexpr double kOneFrame = kFrame + 1e-6;

// The tile must still be alive and carry a LandController, since neither is checked here. Tests
// that deal with removed tiles ask IsAlive first.
LandController& Land(const Ref<GameObject>& tile) {
  return *tile.Get()->GetComponent<LandController>();
}
engine::TweenPlayer& Hide(const Ref<GameObject>& tile) {
  return *Land(tile).tweenHide.Get();
}
engine::TweenPlayer& Rise(const Ref<GameObject>& tile) {
  return *Land(tile).tweenRise.Get();
}
// Read from the land sprite, which takes the tile's order unchanged, whereas the decoration is
// drawn one above it.
int Order(const Ref<GameObject>& tile) {
  return Land(tile).spriteLand.Get()->sortingOrder;
}
int CarrotOrder(const CarrotUndergroundController& carrot) {
  return carrot.sprite.Get()->sortingOrder;
}
bool IsChildOf(const CarrotUndergroundController& carrot, const GameObject& parent) {
  return carrot.transform().parent() == &parent.transform();
}

// The main camera's mover, writing down every place it is sent to.
class RecordingCamera : public engine::Component, public rabbit::ICameraController {
 public:
  void MoveTo(Vec3 position) override { targets.push_back(position); }
  // Required by the interface, but these tests look only at where the camera is sent.
  void KeepInScreen(Vec3) override {}
  std::vector<Vec3> targets;
};

RecordingCamera& AddRecordingCamera(engine::World& world) {
  GameObject& object = world.CreateObject("Main Camera");
  object.AddComponent<engine::Camera>();
  return object.AddComponent<RecordingCamera>();
}

// The small world of a map controller with the real land tile and carrot and a main camera,
// noting when the map reports that a road stands.
struct MapWorld {
  // Members are built in the order they are declared: the world, the camera, the map and then its
  // carrot. The subscription captures `this`, so the object has to stay where it is; the fixture,
  // which cannot be copied, already rules out copying it.
  explicit MapWorld(std::uint32_t seed = 1)
      : tw(seed),
        camera(AddRecordingCamera(tw.world)),
        fixture(tw.world, rabbit::LandTemplate()),
        carrot(fixture.AddCarrot()) {
    fixture.map->OnGenerated.Subscribe([this] {
      generatedAt = tw.world.clock().time;
      ++generatedCount;
    });
  }
  // Builds the road of `level` and steps until it stands.
  void Build(int level) {
    // Cleared first, or the time noted by an earlier build would end the wait below before this
    // road stands.
    generatedAt.reset();
    fixture.SetLevel(level);
    fixture.map->GenerateMap();
    // A failed ASSERT returns from Build alone, not from the test that called it, so the test runs
    // on with an unfinished road.
    ASSERT_TRUE(tw.StepUntil([this] { return generatedAt.has_value(); }));
  }
  MapController& map() { return *fixture.map; }

  TestWorld tw;
  RecordingCamera& camera;
  MapFixture fixture;
  CarrotUndergroundController& carrot;
  std::optional<double> generatedAt;
  int generatedCount = 0;
};

struct PaintDelay {
  int level;
  float seconds;
};

class PaintDelayByLevel : public ::testing::TestWithParam<PaintDelay> {};

// The delay starts at 0.4 s and loses 0.04 s for each full ten levels: level 39 has three such
// steps, giving 0.28. Five steps reach 0.2 at level 50, where it stops; without that floor level
// 200 would come out at -0.4. Both sides of each step are listed, such as 9 and 10, to pin where
// it falls.
TEST_P(PaintDelayByLevel, ShortensEveryTenLevelsDownToAFifthOfASecond) {
  TestWorld tw;
  // No road is built here, so the fixture's plain tile will do.
  MapFixture fixture(tw.world);
  fixture.SetLevel(GetParam().level);
  EXPECT_FLOAT_EQ(fixture.map->GetPaintMapDelay(), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PaintDelayByLevel,
    ::testing::Values(PaintDelay{1, 0.4f}, PaintDelay{9, 0.4f}, PaintDelay{10, 0.36f},
                      PaintDelay{19, 0.36f}, PaintDelay{20, 0.32f}, PaintDelay{29, 0.32f},
                      PaintDelay{30, 0.28f}, PaintDelay{39, 0.28f}, PaintDelay{40, 0.24f},
                      PaintDelay{49, 0.24f}, PaintDelay{50, 0.2f}, PaintDelay{200, 0.2f}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The whole "Game" scene, stepped until the game controller has asked for the first road.
struct GameScene {
  // Without a map controller the constructor stops early and `started` stays false, so each test
  // asserts `started` before it uses `map`. Subscribing comes before the wait for the search, so
  // the report of the first road cannot be missed.
  GameScene() {
    tw.world.RegisterScene("Game", rabbit::BuildGameScene);
    tw.world.LoadScene("Game");
    tw.Step();
    map = MapController::Instance.Get();
    if (!map) return;
    map->OnGenerated.Subscribe([this] { generatedAt = tw.world.clock().time; });
    // The list of cells fills when the road is searched, so the frame in which it stops being
    // empty is the zero point for the times measured later.
    started = tw.StepUntil([this] { return !map->landIntPositions.empty(); });
    searchedAt = tw.world.clock().time;
  }

  TestWorld tw;
  MapController* map = nullptr;
  bool started = false;
  double searchedAt = 0;
  std::optional<double> generatedAt;
};

TEST(FirstRoadOfTheScene, RisesTileByTileWithTheCarrotUnderTheLastAndThenReportsItStands) {
  GameScene scene;
  ASSERT_TRUE(scene.started);
  MapController& map = *scene.map;
  // The start tile rises at the world origin in the frame of the search.
  ASSERT_EQ(map.landObjects.size(), 1u);
  EXPECT_TRUE(Near(map.landObjects[0].Get()->transform().position(), {0, 0, 0}));
  EXPECT_EQ(Order(map.landObjects[0]), 0);

  std::vector<double> laidAt;
  for (std::size_t count = 2; count <= 3; ++count) {
    ASSERT_TRUE(scene.tw.StepUntil([&] { return map.landObjects.size() == count; }));
    laidAt.push_back(scene.tw.world.clock().time - scene.searchedAt);
  }
  ASSERT_TRUE(scene.tw.StepUntil([&] { return scene.generatedAt.has_value(); }));
  EXPECT_NEAR(laidAt[0], 0.3, kOneFrame);
  EXPECT_NEAR(laidAt[1], 0.7, kOneFrame);
  EXPECT_NEAR(*scene.generatedAt - scene.searchedAt, 1.6, kOneFrame);

  ASSERT_EQ(map.landObjects.size(), 3u);
  const std::vector<Vec3> positions{{0, 0, 0}, {0, 1.144f, 0}, {0, 2.288f, 0}};
  // Each step up lowers the order by 3, so tiles nearer the bottom of the screen are drawn over
  // those behind them. The gap leaves room for a tile's decoration at +1 and the carrot at +2,
  // hence -4 for the carrot on the tile at -6.
  const std::vector<int> orders{0, -3, -6};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(map.landObjects[i].Get()->transform().position(), positions[i])) << i;
    EXPECT_EQ(Order(map.landObjects[i]), orders[i]) << i;
  }
  const CarrotUndergroundController& carrot = *map.carrotUndergroundController.Get();
  EXPECT_TRUE(IsChildOf(carrot, *map.landObjects[2].Get()));
  EXPECT_TRUE(carrot.gameObject().activeInHierarchy());
  EXPECT_EQ(CarrotOrder(carrot), -4);
}

TEST(FirstRoadOfTheScene, SinksOnlyItsMiddleTileWhenPlayStarts) {
  GameScene scene;
  ASSERT_TRUE(scene.started);
  ASSERT_TRUE(scene.tw.StepUntil([&] { return scene.generatedAt.has_value(); }));
  const auto& tiles = scene.map->landObjects;
  ASSERT_EQ(tiles.size(), 3u);
  // At once, in the frame play starts.
  EXPECT_TRUE(Hide(tiles[1]).enabled());
  EXPECT_TRUE(Hide(tiles[1]).playsForward());

  scene.tw.StepSeconds(1.0);
  // The second is long enough for the sinking to end, and for a first or last tile that had
  // wrongly been told to sink to show it.
  EXPECT_FLOAT_EQ(Hide(tiles[1]).normalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(Hide(tiles[0]).normalizedTime(), 0.0f);
  EXPECT_FLOAT_EQ(Hide(tiles[2]).normalizedTime(), 0.0f);
}

TEST(FirstRoadOfTheScene, ASunkTileIsDrawnInsideItsOwnWaterlineMask) {
  GameScene scene;
  ASSERT_TRUE(scene.started);
  ASSERT_TRUE(scene.tw.StepUntil([&] { return scene.generatedAt.has_value(); }));
  scene.tw.StepSeconds(1.0);
  const auto& tiles = scene.map->landObjects;
  ASSERT_EQ(tiles.size(), 3u);
  const GameObject& sunk = *tiles[1].Get();
  ASSERT_FLOAT_EQ(Hide(tiles[1]).normalizedTime(), 1.0f);

  // Each tile's land, splash and decoration: its own order and the one above it.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // On this straight road the tiles have orders 0, -3 and -6, so an order and the one above it
    // pick out one tile's sprites. The carrot, at -4, falls between the pairs and is not counted.
    const int order = Order(tiles[i]);
    const engine::Rect mask = Land(tiles[i]).spriteMask.Get()->worldRect();
    int drawn = 0;
    for (const engine::DrawItem& item : scene.tw.backend.drawList()) {
      if (item.sortingLayer != rabbit::tuning::kLayerLand) continue;
      if (item.sortingOrder != order && item.sortingOrder != order + 1) continue;
      ++drawn;
      EXPECT_TRUE(item.clipped) << "tile " << i << " " << item.sprite;
      EXPECT_EQ(item.clip, mask) << "tile " << i << " " << item.sprite;
      if (i == 1) {
        // The hide animation moves the sprites and not the tile's own transform, so a sunk sprite
        // lies below the position the tile still reports.
        EXPECT_LT(item.position.y, sunk.transform().position().y) << item.sprite;
      }
    }
    // Without this count the loop would also pass if no draw item matched the tile at all.
    EXPECT_EQ(drawn, 3) << "tile " << i;
  }
}

// A level and the wait between two of its tiles. Level 50 has the shortest wait there is.
struct BuildPace {
  int level;
  float paintDelay;
};

class RoadBuildPace : public ::testing::TestWithParam<BuildPace> {};

TEST_P(RoadBuildPace, LaysOneTilePerPaintDelayEachOneMoveOnFromTheLast) {
  const BuildPace pace = GetParam();
  MapWorld world(4);
  // A first road gives the measured build something to carry on from: its end tile becomes the new
  // start, and its carrot has to be parked again.
  world.Build(1);
  world.fixture.SetLevel(pace.level);
  MapController& map = world.map();
  world.generatedAt.reset();
  // Called directly and not through Build, which would step until the road stands and pass over
  // the tiles' separate moments.
  map.GenerateMap();
  // The carrot waits, parked, until the last tile is laid.
  EXPECT_FALSE(world.carrot.gameObject().activeSelf());

  const std::size_t cells = map.landIntPositions.size();
  // A road has two tiles more than its level: 12 at level 10 and 52 at level 50.
  ASSERT_EQ(cells, static_cast<std::size_t>(pace.level + 2));
  double previous = world.tw.world.clock().time;
  for (std::size_t count = 2; count <= cells; ++count) {
    ASSERT_TRUE(world.tw.StepUntil([&] { return map.landObjects.size() == count; }));
    const double now = world.tw.world.clock().time;
    // Each gap is measured from the tile before, so frame rounding does not add up along the road.
    // The first gap is 0.3 s at either level; the rest are the paint delay.
    EXPECT_NEAR(now - previous, count == 2 ? 0.3 : pace.paintDelay, kOneFrame) << count - 1;
    previous = now;

    const std::size_t i = count - 1;
    const Vec3i move = map.landIntPositions[i] - map.landIntPositions[i - 1];
    Vec3 offset;
    // The searched road is in whole cells; this turns the move between two of them into the
    // distance between their tiles, and the assertion also shows that the move is one the map
    // knows.
    ASSERT_TRUE(map.TryGetWorldOffset(move, offset));
    const Vec3 before = map.landObjects[i - 1].Get()->transform().position();
    EXPECT_TRUE(Near(map.landObjects[i].Get()->transform().position(), before + offset)) << i;
    // Only a step up goes behind the last tile and drops the order by 3. A sideways step stays in
    // the same row and keeps it.
    EXPECT_EQ(Order(map.landObjects[i]), Order(map.landObjects[i - 1]) + (move.y == 1 ? -3 : 0))
        << i;
    // The carrot appears in the very frame in which the last tile is laid, not earlier and not a
    // frame later.
    EXPECT_EQ(world.carrot.gameObject().activeSelf(), i == cells - 1) << i;
  }
  ASSERT_TRUE(world.tw.StepUntil([&] { return world.generatedAt.has_value(); }));
  // After the last tile comes one more paint delay and then half a second: 0.86 s at level 10, 0.7
  // s at level 50.
  EXPECT_NEAR(*world.generatedAt - previous, pace.paintDelay + 0.5, kOneFrame);
  EXPECT_TRUE(IsChildOf(world.carrot, *map.landObjects.back().Get()));
  EXPECT_EQ(CarrotOrder(world.carrot), Order(map.landObjects.back()) + 2);

  // Once per build.
  world.tw.StepSeconds(1.0);
  // One report for the level-one road and one for this build; the extra second would let a
  // repeated report show.
  EXPECT_EQ(world.generatedCount, 2);
}

TEST(RoadBuild, SendsTheCameraToEachTileAsItRises) {
  MapWorld world;
  world.Build(2);
  MapController& map = world.map();
  // Collects the places of the tiles from index `first` on, in the order they were laid, to
  // compare with the camera's targets one for one.
  auto positionsFrom = [&](std::size_t first) {
    std::vector<Vec3> positions;
    for (std::size_t i = first; i < map.landObjects.size(); ++i) {
      positions.push_back(map.landObjects[i].Get()->transform().position());
    }
    return positions;
  };
  // The first road of the scene begins with its start tile at the origin.
  EXPECT_EQ(world.camera.targets, positionsFrom(0));
  EXPECT_EQ(world.camera.targets.front(), (Vec3{0, 0, 0}));

  // A later road's start tile is already on screen.
  world.camera.targets.clear();
  world.Build(3);
  // Level 3 lays five tiles, but the first is carried over from the road before, so the camera is
  // sent out four times.
  EXPECT_EQ(world.camera.targets, positionsFrom(1));
}

INSTANTIATE_TEST_SUITE_P(Levels, RoadBuildPace,
                         ::testing::Values(BuildPace{10, 0.36f}, BuildPace{50, 0.2f}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

// The number of tiles in the old road and how many of them go without sinking. The last becomes
// the new start, the first sinks, and so do the 20 before the last, so tiles - 22 vanish, or none
// if that is negative. Of 30 tiles, 1 to 8 vanish, 9 to 28 sink and 29 is kept.
struct OldRoad {
  int tiles;
  int vanishAtOnce;  // counted from index 1
};

class OldRoadCleanUp : public ::testing::TestWithParam<OldRoad> {};

TEST_P(OldRoadCleanUp, SinksTheStartAndTheTwentyTilesNearestTheEndAndDropsTheRestAtOnce) {
  const OldRoad old = GetParam();
  MapWorld world(9);
  // A level's road has two tiles more than the level, so 23 tiles call for level 21.
  world.Build(old.tiles - 2);
  MapController& map = world.map();
  // A copy, because GenerateMap starts the map's own list afresh. The Refs in it can still tell
  // which tiles are gone.
  const std::vector<Ref<GameObject>> previous = map.landObjects;
  ASSERT_EQ(previous.size(), static_cast<std::size_t>(old.tiles));
  const Ref<GameObject> end = previous.back();
  const Vec3 endPosition = end.Get()->transform().position();
  const std::string endDecoration = Land(end).spriteDecoration.Get()->sprite();

  world.fixture.SetLevel(old.tiles);
  map.GenerateMap();
  const double searchedAt = world.tw.world.clock().time;

  // The old end tile is the new start: order 0, same place, same decoration, no second rise.
  ASSERT_EQ(map.landObjects.size(), 1u);
  ASSERT_TRUE(map.landObjects[0] == end);
  EXPECT_TRUE(Near(end.Get()->transform().position(), endPosition));
  EXPECT_EQ(Land(end).spriteDecoration.Get()->sprite(), endDecoration);
  // The old end had counted down with every step up, to -6 on a three-tile road. It starts again
  // from 0, so orders do not keep falling from one road to the next.
  EXPECT_EQ(Land(end).spriteLand.Get()->sortingOrder, 0);
  EXPECT_EQ(Land(end).spriteWaterSplash.Get()->sortingOrder, 0);
  EXPECT_EQ(Land(end).spriteDecoration.Get()->sortingOrder, 1);
  EXPECT_FALSE(Rise(end).enabled());
  EXPECT_FALSE(Hide(end).enabled());

  // The carrot is parked at once.
  EXPECT_TRUE(IsChildOf(world.carrot, map.gameObject()));
  EXPECT_FALSE(world.carrot.gameObject().activeSelf());
  EXPECT_EQ(CarrotOrder(world.carrot), 2);

  std::vector<Ref<GameObject>> sinking;
  for (int i = 0; i < old.tiles - 1; ++i) {
    const bool vanishes = i >= 1 && i <= old.vanishAtOnce;
    EXPECT_EQ(previous[i].IsAlive(), !vanishes) << "old tile " << i;
    // Hide looks into the tile, so a dead one has to be skipped, even one that the check above has
    // just reported.
    if (vanishes || !previous[i].IsAlive()) continue;
    EXPECT_TRUE(Hide(previous[i]).enabled() && Hide(previous[i]).playsForward()) << i;
    sinking.push_back(previous[i]);
  }
  // The start tile and at most 20 others: 2 for a road of 3, 20 for 21, and 21 from 22 tiles on.
  EXPECT_EQ(sinking.size(), static_cast<std::size_t>(std::min(old.tiles - 1, 21)));

  // They go once the rise animation's length has passed.
  ASSERT_TRUE(world.tw.StepUntil([&] { return !sinking.front().IsAlive(); }));
  EXPECT_NEAR(world.tw.world.clock().time - searchedAt, Rise(end).duration(), kOneFrame);
  for (const Ref<GameObject>& tile : sinking) EXPECT_FALSE(tile.IsAlive());

  // The new road goes on from the carried-over tile, which never rises again.
  ASSERT_TRUE(world.tw.StepUntil([&] { return world.generatedAt.has_value(); }));
  EXPECT_TRUE(map.landObjects[0] == end);
  EXPECT_FLOAT_EQ(Rise(end).normalizedTime(), 1.0f);
  // A new road's first step goes straight up, so its second tile is one row above the old end, and
  // its order is 3 below the restarted 0.
  EXPECT_TRUE(Near(map.landObjects[1].Get()->transform().position(),
                   endPosition + Vec3{0, MapController::landVerticalOffset, 0}));
  EXPECT_EQ(Order(map.landObjects[1]), -3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OldRoadCleanUp,
                         ::testing::Values(OldRoad{3, 0}, OldRoad{21, 0}, OldRoad{22, 0},
                                           OldRoad{23, 1}, OldRoad{30, 8}),
                         [](const auto& info) {
                           return std::to_string(info.param.tiles) + "Tiles";
                         });

// Level 4 gives six tiles. The four inner ones, 1 to 4, sink at 0, 0.2, 0.4 and 0.6 s, while the
// first and the last stay up.
TEST(HidingTheRoad, SinksTheInnerTilesOneEveryFifthOfASecond) {
  MapWorld world;
  world.Build(4);
  MapController& map = world.map();
  ASSERT_EQ(map.landObjects.size(), 6u);
  std::vector<std::optional<double>> sinksAfter(map.landObjects.size());
  const double hiddenAt = world.tw.world.clock().time;
  // Notes the first moment each tile's hide animation is found running. It is also called before
  // any step, because tile 1 sinks within HideMap itself, at time 0.
  auto note = [&] {
    for (std::size_t i = 0; i < sinksAfter.size(); ++i) {
      if (!sinksAfter[i] && Hide(map.landObjects[i]).enabled()) {
        sinksAfter[i] = world.tw.world.clock().time - hiddenAt;
      }
    }
  };
  map.HideMap();
  note();
  for (int frame = 0; frame < 120; ++frame) {
    world.tw.Step();
    note();
  }
  EXPECT_FALSE(sinksAfter.front().has_value());
  EXPECT_FALSE(sinksAfter.back().has_value());
  for (std::size_t i = 1; i + 1 < sinksAfter.size(); ++i) {
    ASSERT_TRUE(sinksAfter[i].has_value()) << i;
    EXPECT_NEAR(*sinksAfter[i], 0.2 * static_cast<double>(i - 1), kOneFrame) << i;
  }
}

// Hiding the ten inner tiles of a level 10 road would take 1.8 s, and the next build begins after
// 0.3 s, with two sunk. Building level 11 takes far longer than the time left, so a hiding that
// went on would reach the new road's tiles, and one of them would show a running or advanced hide
// animation.
TEST(HidingTheRoad, StopsWhenTheNextBuildStartsBeforeItIsDone) {
  MapWorld world;
  world.Build(10);
  MapController& map = world.map();
  map.HideMap();
  world.tw.StepSeconds(0.3);
  world.Build(11);
  for (std::size_t i = 0; i < map.landObjects.size(); ++i) {
    EXPECT_FALSE(Hide(map.landObjects[i]).enabled()) << i;
    EXPECT_FLOAT_EQ(Hide(map.landObjects[i]).normalizedTime(), 0.0f) << i;
  }
}

TEST(HidingTheCarrot, ParksItUnderTheMapATenthOfASecondLater) {
  MapWorld world;
  world.Build(2);
  MapController& map = world.map();
  const double calledAt = world.tw.world.clock().time;
  map.HideCarrotUnderground();
  // Still in view right after the call, so the wait below measures the delay and does not end at
  // once.
  ASSERT_TRUE(world.carrot.gameObject().activeSelf());
  ASSERT_TRUE(world.tw.StepUntil([&] { return !world.carrot.gameObject().activeSelf(); }));
  EXPECT_NEAR(world.tw.world.clock().time - calledAt, 0.1, kOneFrame);
  EXPECT_TRUE(IsChildOf(world.carrot, map.gameObject()));
  // Parked with order 0, to which Move adds its 2, as at the start of a build.
  EXPECT_EQ(CarrotOrder(world.carrot), 2);
}

}  // namespace
