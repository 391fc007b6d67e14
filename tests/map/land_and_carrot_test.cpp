/*
 * Checks a road tile and the buried carrot at the level of their parts: which sorting order each
 * sprite gets, which way their animations run and where they stand, and when a removed tile is
 * really gone. Tiles come from the scene's own template, except where a test needs clips of known
 * length and builds a bare tile by hand. Time passes only when a test steps its world, so
 * animation positions and removal times can be compared with the world's clock. The carrot tests
 * share a small world with a map and one carrot, and move that carrot between plain objects
 * standing in for tiles.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/carrot_underground_controller.h"
#include "map/land_controller.h"
#include "map/map_fixture.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween_clip.h"
#include "platform/time/tween_player.h"
#include "scenes/game_scene.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::TweenPlayer;
using engine::Vec3;
using rabbit::CarrotUndergroundController;
using rabbit::LandController;
using testing_support::kFrame;
using testing_support::MapFixture;
using testing_support::Near;
using testing_support::TestWorld;

// How far a measured time may be off. The world advances in whole frames, so an end is seen up to
// one frame late; the extra millionth absorbs rounding in the clock's sum.
constexpr double kOneFrame = kFrame + 1e-6;

// The world owns the tile, so the reference holds only until the tile is destroyed.
LandController& NewTile(TestWorld& tw) {
  return *tw.world.Instantiate(rabbit::LandTemplate()).GetComponent<LandController>();
}

// The first field is the order handed to Init; the others are what each part must then show.
struct TileOrders {
  int order;
  int land;
  int splash;
  int decoration;
  int maskFront;
  int maskBack;
};

class LandTileOrders : public ::testing::TestWithParam<TileOrders> {};

// The land and the splash take the tile's own order, the decoration one more, and the mask spans
// one either side. For order -6 that gives -6, -6, -5 and a mask from -5 in front to -7 behind.
TEST_P(LandTileOrders, PutTheDecorationAndTheMaskAroundTheTilesOwnOrder) {
  const TileOrders expected = GetParam();
  TestWorld tw;
  LandController& tile = NewTile(tw);
  tile.Init({2.88f, 3.432f, 0}, expected.order);
  EXPECT_TRUE(Near(tile.transform().position(), {2.88f, 3.432f, 0}));
  EXPECT_EQ(tile.spriteLand.Get()->sortingOrder, expected.land);
  EXPECT_EQ(tile.spriteWaterSplash.Get()->sortingOrder, expected.splash);
  EXPECT_EQ(tile.spriteDecoration.Get()->sortingOrder, expected.decoration);
  EXPECT_EQ(tile.spriteMask.Get()->frontSortingOrder, expected.maskFront);
  EXPECT_EQ(tile.spriteMask.Get()->backSortingOrder, expected.maskBack);
  // Init also starts the rise, so a placed tile needs no separate call to come up.
  EXPECT_TRUE(tile.tweenRise.Get()->enabled() && tile.tweenRise.Get()->playsForward());
}

INSTANTIATE_TEST_SUITE_P(Orders, LandTileOrders,
                         ::testing::Values(TileOrders{-6, -6, -6, -5, -5, -7},
                                           TileOrders{0, 0, 0, 1, 1, -1},
                                           TileOrders{-300, -300, -300, -299, -299, -301}));

// The same tile is initialised again and again, since each Init draws anew. With 3000 draws the
// margin of 0.05 allows about 850 to 1150 per choice, and the world's fixed seed keeps the outcome
// repeatable.
TEST(LandTileDecoration, IsDrawnEvenlyFromTheTilesList) {
  TestWorld tw(11);
  LandController& tile = NewTile(tw);
  const std::vector<std::string> choices{"land/deco_flowers", "land/deco_bush", "land/deco_stone"};
  tile.landDecorations = choices;
  constexpr int kTiles = 3000;
  std::map<std::string, int> shown;
  for (int i = 0; i < kTiles; ++i) {
    tile.Init({0, 0, 0}, 0);
    ++shown[tile.spriteDecoration.Get()->sprite()];
  }
  // Exactly three names: none of the choices was left out, and the template's own sprite did not
  // slip in as a fourth.
  ASSERT_EQ(shown.size(), choices.size());
  for (const std::string& choice : choices) {
    EXPECT_NEAR(static_cast<double>(shown[choice]) / kTiles, 1.0 / 3.0, 0.05) << choice;
  }
}

TEST(LandTileDecoration, StaysAsAuthoredWhenTheListIsEmpty) {
  TestWorld tw;
  LandController& tile = NewTile(tw);
  const std::string authored = tile.spriteDecoration.Get()->sprite();
  // Without this, two empty names would compare equal and the test would prove nothing.
  ASSERT_FALSE(authored.empty());
  tile.landDecorations.clear();
  for (int i = 0; i < 20; ++i) tile.Init({0, 0, 0}, -3);
  EXPECT_EQ(tile.spriteDecoration.Get()->sprite(), authored);
  EXPECT_TRUE(tw.log.errors().empty());
}

// On the hide animation 0 is fully shown and 1 fully sunk. Show(false) plays it forward and
// Show(true) backward, from its current point and not from an end.
TEST(LandTileShow, SinksForwardAndComesBackFromWhereverTheSinkingStands) {
  TestWorld tw;
  LandController& tile = NewTile(tw);
  tile.Init({0, 0, 0}, 0);
  TweenPlayer& hide = *tile.tweenHide.Get();
  tw.StepSeconds(1.0);

  // Never hidden: showing it leaves it where it is.
  tile.Show(true);
  EXPECT_FALSE(hide.playsForward());
  tw.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(hide.normalizedTime(), 0.0f);
  EXPECT_TRUE(Near(hide.transform().localPosition(), {0, 0, 0}));

  // A few frames past the animation's length, so it has surely ended.
  const double wholeWay = hide.duration() + 0.1;
  tile.Show(false);
  EXPECT_TRUE(hide.enabled() && hide.playsForward());
  tw.StepSeconds(wholeWay);
  EXPECT_FLOAT_EQ(hide.normalizedTime(), 1.0f);

  // Half sunk and shown again: it takes half the way back.
  tile.Show(true);
  tw.StepSeconds(wholeWay);
  EXPECT_FLOAT_EQ(hide.normalizedTime(), 0.0f);
  tile.Show(false);
  tw.StepSeconds(hide.duration() / 2);
  tile.Show(true);
  const double shownAt = tw.world.clock().time;
  // The exact comparison with zero works because a backward run stops on the start itself. A jump
  // to the sunk end before returning would take the whole duration instead of half.
  ASSERT_TRUE(tw.StepUntil([&] { return hide.normalizedTime() == 0.0f; }));
  EXPECT_NEAR(tw.world.clock().time - shownAt, hide.duration() / 2, kOneFrame);
  EXPECT_FALSE(hide.playsForward());
}

// The rise reads the other way round from the hide animation: 1 is fully up and 0 is down.
TEST(LandTileRise, RisesForwardAndSinksBackFromWhereverTheRiseStands) {
  TestWorld tw;
  LandController& tile = NewTile(tw);
  tile.Init({0, 0, 0}, 0);
  TweenPlayer& rise = *tile.tweenRise.Get();
  const double wholeWay = rise.duration() + 0.1;
  tw.StepSeconds(wholeWay);
  ASSERT_FLOAT_EQ(rise.normalizedTime(), 1.0f);

  tile.Rise(false);
  EXPECT_TRUE(rise.enabled() && !rise.playsForward());
  tw.StepSeconds(rise.duration() / 2);
  const float halfWay = rise.normalizedTime();
  EXPECT_GT(halfWay, 0.0f);
  EXPECT_LT(halfWay, 1.0f);
  tile.Rise(true);
  EXPECT_TRUE(rise.playsForward());
  tw.StepSeconds(wholeWay);
  EXPECT_FLOAT_EQ(rise.normalizedTime(), 1.0f);
  tile.Rise(false);
  tw.StepSeconds(wholeWay);
  EXPECT_FLOAT_EQ(rise.normalizedTime(), 0.0f);
}

struct TileClips {
  float rise;
  float hide;
};

class LandTileRemoval : public ::testing::TestWithParam<TileClips> {};

// Builds a clip of a chosen length that moves one unit down, so that a test can set rise and hide
// lengths apart from the authored ones.
std::shared_ptr<const engine::TweenClip> Clip(float seconds, const char* name) {
  return engine::TweenClip::Parse("{ \"duration\": " + std::to_string(seconds) +
                                      ", \"keys\": [ { \"t\": 0, \"position\": [0, 0, 0] },"
                                      " { \"t\": 1, \"position\": [0, -1, 0] } ] }",
                                  name);
}

// The rise's length decides the moment of removal, not that of the sinking that is seen. With a
// rise of 0.3 s and a hide of 1.5 s the tile goes after 0.3 s, a fifth of the way down; with 0.8 s
// and 0.2 s it stays 0.6 s after it has sunk.
TEST_P(LandTileRemoval, SinksTheTileAndRemovesItWhenTheRiseWouldHaveEnded) {
  const TileClips clips = GetParam();
  TestWorld tw;
  GameObject& object = tw.world.CreateObject("Tile");
  GameObject& visual = tw.world.CreateObject("Visual", &object);
  auto& tile = object.AddComponent<LandController>();
  tile.tweenRise = &visual.AddComponent<TweenPlayer>(Clip(clips.rise, "rise"));
  tile.tweenHide = &visual.AddComponent<TweenPlayer>(Clip(clips.hide, "hide"));
  // A handle can still be asked whether the object lives after it is gone, which the plain
  // references above cannot.
  const Ref<GameObject> handle(object);

  tile.Destroy();
  EXPECT_TRUE(tile.tweenHide.Get()->enabled() && tile.tweenHide.Get()->playsForward());
  const double startedAt = tw.world.clock().time;
  ASSERT_TRUE(tw.StepUntil([&] { return !handle.IsAlive(); }));
  EXPECT_NEAR(tw.world.clock().time - startedAt, clips.rise, kOneFrame);
}

INSTANTIATE_TEST_SUITE_P(Clips, LandTileRemoval,
                         ::testing::Values(TileClips{0.3f, 1.5f}, TileClips{0.8f, 0.2f}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and must
                           // differ within the suite, so the lengths are put into words.
                           return info.param.rise < info.param.hide ? "HideLongerThanRise"
                                                                    : "RiseLongerThanHide";
                         });

TEST(LandTileRemoval, EndsQuietlyWhenTheTileGoesFirst) {
  TestWorld tw;
  LandController& tile = NewTile(tw);
  tile.Init({0, 0, 0}, 0);
  tile.Destroy();
  // The tile goes while its own removal is still pending. From here on the reference is dead, so
  // the checks below ask the world and the log instead.
  tw.world.DestroyNow(tile.gameObject());
  tw.StepSeconds(1.0);
  EXPECT_EQ(tw.world.Find("Land"), nullptr);
  EXPECT_TRUE(tw.log.errors().empty());
}

// The members are built in the order they are declared: the fixture needs the world, and the
// carrot comes from the fixture. Moving one of them up would use something not yet built.
struct CarrotWorld {
  CarrotWorld() : fixture(tw.world), carrot(fixture.AddCarrot()) {}
  // A plain object under the map is enough, as the carrot needs only a parent with a position.
  GameObject& TileAt(Vec3 position) {
    GameObject& tile = tw.world.CreateObject("Tile", &fixture.map->gameObject());
    tile.transform().SetPosition(position);
    return tile;
  }
  int order() const { return carrot.sprite.Get()->sortingOrder; }
  TweenPlayer& rise() const { return *carrot.tweenRise.Get(); }

  TestWorld tw;
  MapFixture fixture;
  CarrotUndergroundController& carrot;
};

// The first rise is run to its end before the second move, so a time of 0 afterwards shows a real
// restart and not a rise that had never moved on.
TEST(BuriedCarrot, SitsUnderTheTileItIsMovedToAndRisesFromTheStartEveryTime) {
  CarrotWorld world;
  GameObject& first = world.TileAt({0, 2.288f, 0});
  world.carrot.Move(first, -6, true);
  EXPECT_EQ(world.carrot.transform().parent(), &first.transform());
  EXPECT_TRUE(Near(world.carrot.transform().position(), {0, 2.288f, 0}));
  EXPECT_EQ(world.order(), -4);
  EXPECT_TRUE(world.carrot.gameObject().activeInHierarchy());
  EXPECT_TRUE(world.rise().enabled() && world.rise().playsForward());
  EXPECT_FLOAT_EQ(world.rise().normalizedTime(), 0.0f);

  world.tw.StepSeconds(1.0);
  ASSERT_FLOAT_EQ(world.rise().normalizedTime(), 1.0f);
  GameObject& second = world.TileAt({1.44f, 3.432f, 0});
  world.carrot.Move(second, -9, true);
  EXPECT_EQ(world.carrot.transform().parent(), &second.transform());
  EXPECT_TRUE(Near(world.carrot.transform().position(), {1.44f, 3.432f, 0}));
  EXPECT_EQ(world.order(), -7);
  EXPECT_TRUE(world.rise().enabled() && world.rise().playsForward());
  EXPECT_FLOAT_EQ(world.rise().normalizedTime(), 0.0f);

  // It moves with its tile from then on.
  second.transform().SetPosition({1.44f, 2.0f, 0});
  EXPECT_TRUE(Near(world.carrot.transform().position(), {1.44f, 2.0f, 0}));
}

// Parking is an ordinary Move with the map as the parent and false as the last argument. The order
// still gains two, so 0 becomes 2 even though nothing is drawn.
TEST(BuriedCarrot, IsParkedInactiveUnderTheMap) {
  CarrotWorld world;
  GameObject& map = world.fixture.map->gameObject();
  world.carrot.Move(world.TileAt({0, 2.288f, 0}), -6, true);
  world.carrot.Move(map, 0, false);
  EXPECT_EQ(world.carrot.transform().parent(), &map.transform());
  EXPECT_TRUE(Near(world.carrot.transform().localPosition(), {0, 0, 0}));
  EXPECT_EQ(world.order(), 2);
  EXPECT_FALSE(world.carrot.gameObject().activeSelf());
}

// Passing -6 to both shows the difference: Move leaves -4, SetOrder leaves -6.
TEST(BuriedCarrot, SetOrderTakesTheOrderItselfWhereMoveAddsTwo) {
  CarrotWorld world;
  world.carrot.Move(world.TileAt({0, 2.288f, 0}), -6, true);
  ASSERT_EQ(world.order(), -4);
  world.carrot.SetOrder(-6);
  EXPECT_EQ(world.order(), -6);
  EXPECT_TRUE(world.carrot.gameObject().activeSelf()) << "nothing else changes";
}

}  // namespace
