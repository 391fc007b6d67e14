// The camera's glide and its keep-in-screen nudge, the endless water behind the road, and the
// follow camera.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "player/background_looper.h"
#include "player/camera_controller.h"
#include "player/camera_follow.h"
#include "scenes/game_scene.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;
using testing_support::Near;
using testing_support::TestWorld;

struct CameraRig {
  explicit CameraRig(float orthographicSize = 5) {
    engine::GameObject& object = tw.world.CreateObject("Main Camera");
    camera = &object.AddComponent<engine::Camera>();
    camera->orthographicSize = orthographicSize;
    mover = &object.AddComponent<rabbit::CameraController>();
    tw.Step();
  }
  Vec3 position() const { return mover->transform().position(); }

  TestWorld tw;
  engine::Camera* camera = nullptr;
  rabbit::CameraController* mover = nullptr;
};

// The share of the way covered after `frames` frames of a 0.6 s glide at 60 frames per second:
// frame n closes n / 36 of what is left.
float ShareCovered(int frames) {
  double left = 1;
  for (int n = 1; n <= frames; ++n) left *= 1.0 - std::min(1.0, n / 36.0);
  return static_cast<float>(1 - left);
}

TEST(CameraControllerTest, AGlideStartsSlowlyAndSettlesOnTheTargetWithinItsTime) {
  CameraRig rig;
  const Vec3 target{10, -4, 0};
  rig.mover->MoveTo(target);
  EXPECT_TRUE(Near(rig.position(), {0, 0, 0})) << "no move inside the call";

  std::vector<float> covered;
  for (int frame = 1; frame <= 36; ++frame) {
    rig.tw.Step();
    covered.push_back(rig.position().x / target.x);
    EXPECT_NEAR(rig.position().y / target.y, covered.back(), 1e-5f) << "a straight line";
    EXPECT_NEAR(covered.back(), ShareCovered(frame), 1e-4f) << "frame " << frame;
  }
  EXPECT_NEAR(covered[0], 0.03f, 0.005f);  // about 3 % after one frame
  EXPECT_GT(covered[6], 0.5f);             // past half after 7
  EXPECT_LT(covered[5], 0.5f);
  EXPECT_GT(covered[15], 0.985f);  // about 99 % after 16
  EXPECT_TRUE(Near(rig.position(), target));

  rig.tw.Step();
  EXPECT_FALSE(rig.mover->moveRoutine().IsAlive());
  EXPECT_TRUE(Near(rig.position(), target));
}

TEST(CameraControllerTest, ASecondGlideStartsSlowlyFromWhereTheFirstWasStopped) {
  CameraRig rig;
  rig.mover->MoveTo({10, 0, 0});
  rig.tw.Step(12);
  const Vec3 stoppedAt = rig.position();
  ASSERT_GT(stoppedAt.x, 5.0f);
  ASSERT_LT(stoppedAt.x, 10.0f);

  rig.mover->MoveTo({0, 8, 0});
  EXPECT_TRUE(Near(rig.position(), stoppedAt));
  rig.tw.Step();
  // Only the first small share of the new way, from the stopping point: the old glide is over.
  const Vec3 expected = stoppedAt + (Vec3{0, 8, 0} - stoppedAt) * ShareCovered(1);
  EXPECT_TRUE(Near(rig.position(), expected, 1e-3f));
  rig.tw.StepSeconds(1);
  EXPECT_TRUE(Near(rig.position(), {0, 8, 0}));
}

TEST(CameraControllerTest, TheOffsetIsAddedToEveryTarget) {
  CameraRig rig;
  rig.mover->offset = {0, 0, -10};
  rig.mover->MoveTo({3, 2, 0});
  rig.tw.StepSeconds(1);
  EXPECT_TRUE(Near(rig.position(), {3, 2, -10}));
}

TEST(CameraControllerTest, KeepInScreenBringsAPointBackTenPixelsInsideTheEdgeItCrossed) {
  struct Case {
    const char* name;
    Vec3 point;
    bool movesX, movesY;
  };
  // A 390 × 844 screen showing 10 units of height: 84.4 pixels a unit. The safe area leaves
  // out a notch at the top and a bar at the bottom.
  const std::vector<Case> cases = {
      {"inside", {1, 2, 0}, false, false},
      {"past the right edge", {3, 0, 0}, true, false},
      {"past the left edge", {-3, 1, 0}, true, false},
      {"past the top", {0.5f, 4.8f, 0}, false, true},
      {"past the bottom", {0, -4.9f, 0}, false, true},
      {"past the top right corner", {4, 6, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig;
    rig.tw.world.screen().safeArea = {0, 34, 390, 760};
    const engine::Rect safe = rig.tw.world.screen().safeArea;
    const Vec3 before = rig.position();
    const Vec3 screenBefore = rig.camera->WorldToScreenPoint(c.point);

    rig.mover->KeepInScreen(c.point);
    const Vec3 after = rig.position();
    const Vec3 screen = rig.camera->WorldToScreenPoint(c.point);
    if (c.movesX) {
      const float edge = screenBefore.x > safe.xMax() ? safe.xMax() - 10 : safe.xMin() + 10;
      EXPECT_NEAR(screen.x, edge, 1e-2f);
    } else {
      EXPECT_FLOAT_EQ(after.x, before.x);
    }
    if (c.movesY) {
      const float edge = screenBefore.y > safe.yMax() ? safe.yMax() - 10 : safe.yMin() + 10;
      EXPECT_NEAR(screen.y, edge, 1e-2f);
    } else {
      EXPECT_FLOAT_EQ(after.y, before.y);
    }
    EXPECT_FLOAT_EQ(after.z, before.z);
  }
}

// A looper of water tiles (3.6 units square) under a camera that shows `halfHeight` units above
// and below its position, on a screen of the given size.
struct WaterRig {
  WaterRig(float halfHeight, Vec3 eye, int width = 400, int height = 400) {
    tw.world.screen() = {
        width, height, {0, 0, static_cast<float>(width), static_cast<float>(height)}};
    tw.world.Assemble([&] {
      camera = &tw.world.CreateObject("Main Camera");
      camera->transform().SetPosition(eye);
      camera->AddComponent<engine::Camera>().orthographicSize = halfHeight;
      looper = &tw.world.CreateObject("Background").AddComponent<rabbit::BackgroundLooper>();
      looper->spriteTemplate = rabbit::WaterTileTemplate();
    });
  }
  std::vector<Vec3> Tiles() const {
    std::vector<Vec3> at;
    for (const auto& tile : looper->spritePool()) {
      if (const engine::GameObject* object = tile.Get())
        at.push_back(object->transform().position());
    }
    return at;
  }
  // The camera's view: left, right, bottom, top.
  engine::Rect View() const {
    const engine::Camera& lens = *camera->GetComponent<engine::Camera>();
    const Vec3 eye = camera->transform().position();
    const float w = lens.orthographicSize * lens.aspect();
    const float h = lens.orthographicSize;
    return {eye.x - w, eye.y - h, 2 * w, 2 * h};
  }

  TestWorld tw;
  engine::GameObject* camera = nullptr;
  rabbit::BackgroundLooper* looper = nullptr;
};

constexpr float kTile = 3.6f;

bool Covers(const std::vector<Vec3>& tiles, float x, float y) {
  for (const Vec3& t : tiles) {
    if (std::abs(t.x - x) <= kTile / 2 && std::abs(t.y - y) <= kTile / 2) return true;
  }
  return false;
}

// Every point of the rectangle lies on some tile (checked on a fine grid, its outer points a
// hair inside the edges, where a screen's outermost pixels have their middles).
::testing::AssertionResult CoversRect(const std::vector<Vec3>& tiles, engine::Rect r) {
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 20; ++j) {
      const float x = r.xMin() + r.width * (0.001f + 0.998f * static_cast<float>(i) / 20);
      const float y = r.yMin() + r.height * (0.001f + 0.998f * static_cast<float>(j) / 20);
      if (!Covers(tiles, x, y))
        return ::testing::AssertionFailure() << "bare water at " << x << ", " << y;
    }
  }
  return ::testing::AssertionSuccess();
}

bool Overlaps(Vec3 t, engine::Rect view) {
  return t.x + kTile / 2 > view.xMin() && t.x - kTile / 2 < view.xMax() &&
         t.y + kTile / 2 > view.yMin() && t.y - kTile / 2 < view.yMax();
}

::testing::AssertionResult NoTwoTilesInOnePlace(const std::vector<Vec3>& tiles) {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    for (std::size_t j = i + 1; j < tiles.size(); ++j) {
      if (std::hypot(tiles[i].x - tiles[j].x, tiles[i].y - tiles[j].y) < 0.01f) {
        return ::testing::AssertionFailure() << "two tiles at " << tiles[i].x << ", " << tiles[i].y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OnTheGrid(const std::vector<Vec3>& tiles) {
  for (const Vec3& t : tiles) {
    if (std::fabs(std::remainder(t.x, kTile)) > 1e-3f ||
        std::fabs(std::remainder(t.y, kTile)) > 1e-3f) {
      return ::testing::AssertionFailure() << "a tile off the grid at " << t.x << ", " << t.y;
    }
  }
  return ::testing::AssertionSuccess();
}

// What the frame shows: the whole view on water, no tile kept out of view, none twice, all on
// the grid of the first tile.
::testing::AssertionResult WaterAsDrawn(const WaterRig& rig) {
  const std::vector<Vec3> tiles = rig.Tiles();
  if (auto covered = CoversRect(tiles, rig.View()); !covered) return covered;
  for (const Vec3& t : tiles) {
    if (!Overlaps(t, rig.View()))
      return ::testing::AssertionFailure() << "a tile out of view at " << t.x << ", " << t.y;
  }
  if (auto single = NoTwoTilesInOnePlace(tiles); !single) return single;
  return OnTheGrid(tiles);
}

TEST(BackgroundLooperTest, StartsWithOneTileAtTheOriginAndCoversTheViewInTheFirstFrame) {
  // The "Game" scene's camera: a portrait phone's view, taller and wider than one tile.
  WaterRig rig(7.8f, {0, 1.6f, -10}, 390, 844);
  EXPECT_FLOAT_EQ(rig.looper->spriteWidth(), kTile);
  EXPECT_FLOAT_EQ(rig.looper->spriteHeight(), kTile);
  ASSERT_EQ(rig.Tiles().size(), 1u);
  EXPECT_TRUE(Near(rig.Tiles()[0], {0, 0, 0}));

  rig.tw.Step();
  EXPECT_TRUE(WaterAsDrawn(rig));
  // 2 × 7.8 × 390 / 844 wide and 15.6 high: three columns, and five or six rows.
  EXPECT_GE(rig.Tiles().size(), 15u);
  EXPECT_LE(rig.Tiles().size(), 18u);
}

// A camera that glides as the game's does, and can be thrown or reshaped by a test.
struct MovingWaterRig : WaterRig {
  MovingWaterRig() : WaterRig(7.8f, {0, 1.6f, -10}, 390, 844) {
    mover = &camera->AddComponent<rabbit::CameraController>();
    mover->offset = {0, 0, -10};
    tw.Step();
  }
  rabbit::CameraController* mover = nullptr;
};

TEST(BackgroundLooperTest, EveryFrameIsCoveredWhateverTheCameraDoes) {
  struct Case {
    const char* name;
    int frames;
    std::function<void(MovingWaterRig&, int frame)> move;
  };
  const std::vector<Case> cases = {
      {"a slow climb", 400,
       [](MovingWaterRig& r, int) {
         r.camera->transform().SetPosition(r.camera->transform().position() + Vec3{0, 0.1f, 0});
       }},
      // The glide moves the camera after every Update of its frame, just before it is drawn.
      {"glides back and forth along a long road", 240,
       [](MovingWaterRig& r, int frame) {
         if (frame % 60 == 0) r.mover->MoveTo(frame % 120 == 0 ? Vec3{-20, 70, 0} : Vec3{5, 0, 0});
       }},
      {"a new glide every few frames", 120,
       [](MovingWaterRig& r, int frame) {
         if (frame % 7 == 0) r.mover->MoveTo({static_cast<float>(frame % 3) * 9, frame * 0.4f, 0});
       }},
      {"thrown far away each frame", 20,
       [](MovingWaterRig& r, int frame) {
         r.camera->transform().SetPosition({frame * 37.3f, -frame * 51.7f, -10});
       }},
      {"the screen turned sideways and back", 40,
       [](MovingWaterRig& r, int frame) {
         const bool wide = frame % 20 < 10;
         r.tw.world.screen() = {wide ? 2560 : 390,
                                wide ? 1440 : 844,
                                {0, 0, wide ? 2560.0f : 390, wide ? 1440.0f : 844}};
       }},
      {"zoomed out and in", 40,
       [](MovingWaterRig& r, int frame) {
         r.camera->GetComponent<engine::Camera>()->orthographicSize = frame % 2 ? 30 : 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovingWaterRig rig;
    for (int frame = 0; frame < c.frames; ++frame) {
      c.move(rig, frame);
      rig.tw.Step();
      ASSERT_TRUE(WaterAsDrawn(rig)) << "frame " << frame;
    }
  }
}

TEST(BackgroundLooperTest, AnEdgeExactlyOnTheViewsEdgeIsNeitherExtendedNorKept) {
  // The view is exactly one tile: no side stops short of it, so no neighbour is added.
  WaterRig rig(kTile / 2, {0, 0, -10});
  rig.tw.Step();
  ASSERT_EQ(rig.Tiles().size(), 1u);

  // Half a tile to the right: the tile to the right comes in.
  rig.camera->transform().SetPosition({kTile / 2, 0, -10});
  rig.tw.Step();
  ASSERT_EQ(rig.Tiles().size(), 2u);
  EXPECT_TRUE(Near(rig.Tiles()[1], {kTile, 0, 0}));

  // A whole tile to the right: the origin tile's right edge lies on the view's left edge, out
  // of view; the other tile fills the view exactly.
  rig.camera->transform().SetPosition({kTile, 0, -10});
  rig.tw.Step();
  ASSERT_EQ(rig.Tiles().size(), 1u);
  EXPECT_TRUE(Near(rig.Tiles()[0], {kTile, 0, 0}));
}

// Moves its object a little every frame, as a hopping rabbit would.
class Drifter : public engine::Component {
 public:
  void Update() override { transform().SetPosition(transform().position() + Vec3{0.1f, 0.05f, 0}); }
};

TEST(CameraFollowTest, KeepsItsOffsetFromTheTargetAfterEveryUpdateAndLooksAtIt) {
  TestWorld tw;
  engine::GameObject& target = tw.world.CreateObject("Rabbit");
  target.AddComponent<Drifter>();
  engine::GameObject& eye = tw.world.CreateObject("Follow Camera");
  auto& follow = eye.AddComponent<rabbit::CameraFollow>();
  follow.target = &target;
  follow.offset = {0, -3, -10};
  for (int frame = 0; frame < 20; ++frame) {
    tw.Step();
    const Vec3 at = target.transform().position();
    ASSERT_TRUE(Near(eye.transform().position(), at + follow.offset)) << "frame " << frame;
    const Vec3 forward = eye.transform().rotation().Rotate({0, 0, 1});
    const Vec3 toward =
        (at - eye.transform().position()) * (1 / (at - eye.transform().position()).Length());
    ASSERT_TRUE(Near(forward, toward)) << "frame " << frame;
  }
  EXPECT_GT(target.transform().position().x, 1.5f);

  // Without a target it stays where it is.
  follow.target = nullptr;
  const Vec3 resting = eye.transform().position();
  tw.Step(5);
  EXPECT_TRUE(Near(eye.transform().position(), resting));
}

}  // namespace
