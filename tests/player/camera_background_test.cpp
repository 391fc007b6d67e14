// The camera's glide and its keep-in-screen nudge, the endless water behind the road, and the
// follow camera.
#include <cmath>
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

// Every point of the rectangle lies on some tile (checked on a fine grid).
::testing::AssertionResult CoversRect(const std::vector<Vec3>& tiles, engine::Rect r) {
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 20; ++j) {
      const float x = r.xMin() + r.width * static_cast<float>(i) / 20;
      const float y = r.yMin() + r.height * static_cast<float>(j) / 20;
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

TEST(BackgroundLooperTest, StartsWithOneTileAtTheOriginAndFillsTheViewAroundIt) {
  // The "Game" scene's camera: a portrait phone's view, taller and wider than one tile.
  WaterRig rig(7.8f, {0, 1.6f, -10}, 390, 844);
  EXPECT_FLOAT_EQ(rig.looper->spriteWidth(), kTile);
  EXPECT_FLOAT_EQ(rig.looper->spriteHeight(), kTile);
  ASSERT_EQ(rig.Tiles().size(), 1u);
  EXPECT_TRUE(Near(rig.Tiles()[0], {0, 0, 0}));

  // The first frame adds the missing neighbours of the origin tile, and no more.
  rig.tw.Step();
  const std::vector<Vec3> first = rig.Tiles();
  EXPECT_GE(first.size(), 2u);
  EXPECT_LE(first.size(), 5u);
  for (std::size_t i = 1; i < first.size(); ++i) {
    EXPECT_NEAR(std::abs(first[i].x) + std::abs(first[i].y), kTile, 1e-4f) << "beside the first";
  }
  rig.tw.Step(30);
  EXPECT_TRUE(CoversRect(rig.Tiles(), rig.View()));
  EXPECT_TRUE(NoTwoTilesInOnePlace(rig.Tiles()));
}

TEST(BackgroundLooperTest, AsTheCameraClimbsTheWaterFollowsOneChangeAFrame) {
  WaterRig rig(7.8f, {0, 1.6f, -10}, 390, 844);
  rig.tw.Step(30);
  std::vector<Vec3> before = rig.Tiles();
  for (int frame = 0; frame < 400; ++frame) {
    rig.camera->transform().SetPosition(rig.camera->transform().position() + Vec3{0, 0.1f, 0});
    rig.tw.Step();
    const std::vector<Vec3> after = rig.Tiles();
    int removed = 0;
    for (const Vec3& b : before) {
      bool kept = false;
      for (const Vec3& t : after) kept = kept || Near(b, t);
      removed += kept ? 0 : 1;
    }
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(removed == 0 || (removed == 1 && after.size() + 1 == before.size()))
        << "at most one tile goes in a frame, and then none comes";
    ASSERT_LE(after.size(), before.size() + 4) << "at most the four neighbours of one tile come";
    ASSERT_TRUE(NoTwoTilesInOnePlace(after));
    // The water trails the climbing view by a few frames at most.
    engine::Rect inner = rig.View();
    inner.y += 1;
    inner.height -= 2;
    ASSERT_TRUE(CoversRect(after, inner));
    before = after;
  }
  EXPECT_GT(rig.camera->transform().position().y, 40);

  // Once the camera rests, the tiles left below are gone and the view is covered.
  rig.tw.Step(30);
  const std::vector<Vec3> settled = rig.Tiles();
  EXPECT_TRUE(CoversRect(settled, rig.View()));
  for (const Vec3& t : settled) EXPECT_TRUE(Overlaps(t, rig.View())) << t.x << ", " << t.y;
}

TEST(BackgroundLooperTest, AnEdgeExactlyOnTheViewsEdgeIsNeitherExtendedNorKept) {
  // The view is exactly one tile: no side stops short of it, so no neighbour is added.
  WaterRig rig(kTile / 2, {0, 0, -10});
  rig.tw.Step(5);
  ASSERT_EQ(rig.Tiles().size(), 1u);

  // Half a tile to the right: only the right side stops short.
  rig.camera->transform().SetPosition({kTile / 2, 0, -10});
  rig.tw.Step(5);
  ASSERT_EQ(rig.Tiles().size(), 2u);
  EXPECT_TRUE(Near(rig.Tiles()[1], {kTile, 0, 0}));

  // A whole tile to the right: the origin tile's right edge lies on the view's left edge, out
  // of view; the other tile fills the view exactly.
  rig.camera->transform().SetPosition({kTile, 0, -10});
  rig.tw.Step(5);
  ASSERT_EQ(rig.Tiles().size(), 1u);
  EXPECT_TRUE(Near(rig.Tiles()[0], {kTile, 0, 0}));
}

TEST(BackgroundLooperTest, ACameraThatOutrunsTheWaterFindsItAgain) {
  // A long road's glide back to its start: 24 units down in a quarter of a second, faster than
  // one change a frame can follow, so every tile drops out of view.
  WaterRig rig(7.8f, {0, 40, -10}, 390, 844);
  rig.tw.Step(60);
  ASSERT_TRUE(CoversRect(rig.Tiles(), rig.View()));
  for (int frame = 0; frame < 15; ++frame) {
    rig.camera->transform().SetPosition(rig.camera->transform().position() - Vec3{0, 1.6f, 0});
    rig.tw.Step();
  }

  // A new tile under the camera, on the same grid as the rest, and the sea grows back from it.
  rig.tw.Step(60);
  const std::vector<Vec3> tiles = rig.Tiles();
  EXPECT_TRUE(CoversRect(tiles, rig.View()));
  EXPECT_TRUE(NoTwoTilesInOnePlace(tiles));
  for (const Vec3& t : tiles) {
    EXPECT_NEAR(std::remainder(t.y, kTile), 0, 1e-3f) << t.y;
    EXPECT_NEAR(std::remainder(t.x, kTile), 0, 1e-3f) << t.x;
  }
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
