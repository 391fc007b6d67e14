/*
 * Checks the arithmetic of nested transforms and of an orthographic camera against results worked
 * out by hand. Each test places a few objects, sets local or world poses, and reads back the other
 * side of the relation, mostly within a small tolerance. Angles are compared as wrapped
 * differences, so that equal turns a full circle apart still match. The camera test does the same
 * between world units and pixels, in both directions.
 */
#include <cmath>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using engine::Quat;
using engine::Vec3;
using testing_support::Near;
using testing_support::TestWorld;

// Brings an angle into [-180, 180). fmod keeps the sign of its first argument, hence the added
// turn for negatives: 270 gives 450, then 90, then -90, while -270 gives -90, then 270, then 90.
// Exactly 180 comes out as -180.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees + 180.0f, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  return wrapped - 180.0f;
}

TEST(Transform, APointUnderAParentFollowsItsPositionTurnAndScale) {
  struct Case {
    const char* name;
    Vec3 parentPosition;
    float parentTurn;
    Vec3 parentScale;
    Vec3 local;
    Vec3 world;
  };
  // A local point is scaled, then turned, then moved. For "turned and scaled", {1, 0} doubles to
  // {2, 0}, a quarter turn makes it {0, 2}, and adding {2, 1} gives {2, 3}.
  const Case cases[] = {
      {"moved", {2, 1, 0}, 0, {1, 1, 1}, {1, 0, 0}, {3, 1, 0}},
      {"scaled", {2, 1, 0}, 0, {2, 2, 2}, {1, 0.5f, 0}, {4, 2, 0}},
      {"stretched", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {2, 3, 0}},
      {"turned", {2, 1, 0}, 90, {1, 1, 1}, {1, 0, 0}, {2, 2, 0}},
      {"turned and scaled", {2, 1, 0}, 90, {2, 2, 2}, {1, 0, 0}, {2, 3, 0}},
      {"half turn, shrunk", {0, 0, 0}, 180, {0.5f, 0.5f, 0.5f}, {2, 4, 0}, {-1, -2, 0}},
  };
  TestWorld test;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& parent = test.world.CreateObject("parent");
    parent.transform().SetPosition(c.parentPosition);
    parent.transform().SetRotation(Quat::AboutZ(c.parentTurn));
    parent.transform().SetLocalScale(c.parentScale);
    engine::GameObject& child = test.world.CreateObject("child", &parent);
    child.transform().SetLocalPosition(c.local);
    // The child's own turn must leave its position alone and add to the parent's in the world
    // rotation.
    child.transform().SetLocalRotation(Quat::AboutZ(30));

    EXPECT_TRUE(Near(child.transform().position(), c.world));
    EXPECT_TRUE(Near(parent.transform().TransformPoint(c.local), c.world));
    EXPECT_TRUE(Near(parent.transform().InverseTransformPoint(c.world), c.local));
    EXPECT_NEAR(WrapDegrees(child.transform().rotation().AngleZ() - c.parentTurn - 30), 0, 1e-3f);

    // Moves the child away first; otherwise its local position would already be c.local and the
    // next call could do nothing and still pass.
    child.transform().SetPosition({0, 0, 0});
    child.transform().SetPosition(c.world);
    EXPECT_TRUE(Near(child.transform().localPosition(), c.local));
    child.transform().SetRotation(Quat::AboutZ(-45));
    EXPECT_NEAR(WrapDegrees(child.transform().rotation().AngleZ() + 45), 0, 1e-3f);
    test.world.DestroyNow(parent);
  }

  // Three levels: the grandparent's scale reaches the grandchild through the turned parent.
  engine::GameObject& island = test.world.CreateObject("island");
  island.transform().SetPosition({10, 0, 0});
  island.transform().SetLocalScale({3, 3, 3});
  engine::GameObject& raft = test.world.CreateObject("raft", &island);
  raft.transform().SetLocalPosition({1, 0, 0});
  raft.transform().SetLocalRotation(Quat::AboutZ(90));
  engine::GameObject& rabbit = test.world.CreateObject("rabbit", &raft);
  rabbit.transform().SetLocalPosition({0, 1, 0});
  // The raft's local 1 is scaled by 3 and added to 10, giving 13. The rabbit's {0, 1} turns to
  // {-1, 0} under the raft, scales to {-3, 0} and lands at 13 - 3 = 10.
  EXPECT_TRUE(Near(raft.transform().position(), {13, 0, 0}));
  EXPECT_TRUE(Near(rabbit.transform().position(), {10, 0, 0}));
  EXPECT_TRUE(Near(rabbit.transform().lossyScale(), {3, 3, 3}));
}

TEST(Transform, SetParentKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
  TestWorld test;
  engine::GameObject& raft = test.world.CreateObject("raft");
  raft.transform().SetPosition({1, 1, 0});
  raft.transform().SetRotation(Quat::AboutZ(90));
  raft.transform().SetLocalScale({2, 2, 2});
  engine::GameObject& rabbit = test.world.CreateObject("rabbit");
  rabbit.transform().SetPosition({5, 5, 0});

  // Without a second argument the world placement is kept and the local one is worked out anew.
  rabbit.transform().SetParent(&raft.transform());
  EXPECT_EQ(rabbit.transform().parent(), &raft.transform());
  ASSERT_EQ(raft.transform().children().size(), 1u);
  EXPECT_TRUE(Near(rabbit.transform().position(), {5, 5, 0}));
  EXPECT_NEAR(WrapDegrees(rabbit.transform().rotation().AngleZ()), 0, 1e-3f);
  // The offset from the raft is {4, 4}; undoing the quarter turn gives {4, -4}, and undoing the
  // scale of 2 gives {2, -2}.
  EXPECT_TRUE(Near(rabbit.transform().localPosition(), {2, -2, 0}));

  rabbit.transform().SetParent(nullptr);
  EXPECT_TRUE(raft.transform().children().empty());
  EXPECT_TRUE(Near(rabbit.transform().position(), {5, 5, 0}));

  // With false the local numbers stay and the world placement jumps: {5, 5} doubles to {10, 10},
  // turns to {-10, 10}, and adding {1, 1} gives {-9, 11}.
  rabbit.transform().SetParent(&raft.transform(), false);
  EXPECT_TRUE(Near(rabbit.transform().localPosition(), {5, 5, 0}));
  EXPECT_TRUE(Near(rabbit.transform().position(), {-9, 11, 0}));

  // Never under one's own child: the hierarchy stays a tree.
  raft.transform().SetParent(&rabbit.transform());
  // The rabbit is under the raft at this point, so the call above is refused and the raft stays a
  // root.
  EXPECT_EQ(raft.transform().parent(), nullptr);
}

// Poses are worked out once and kept: whatever moves after a read, the next read sees it, and the
// stamp tells a moved pose from one that held still.
TEST(Transform, AKeptPoseFollowsEveryMoveMadeAfterItWasRead) {
  TestWorld test;
  engine::GameObject& island = test.world.CreateObject("island");
  engine::GameObject& raft = test.world.CreateObject("raft", &island);
  engine::GameObject& rabbit = test.world.CreateObject("rabbit", &raft);
  engine::GameObject& elsewhere = test.world.CreateObject("elsewhere");
  elsewhere.transform().SetPosition({0, 10, 0});
  rabbit.transform().SetLocalPosition({1, 0, 0});
  struct Case {
    const char* what;
    std::function<void()> move;
    Vec3 position;
    float turn;
  };
  // The cases build on each other and must stay in this order. After the first two the rabbit is
  // at {2, 1}; the grandparent's quarter turn takes it to {-1, 2} and its scale to {-2, 4}. Under
  // the new parent at {0, 10} the kept local {2, 0} reads {2, 10}.
  const Case cases[] = {
      {"its own local move",
       [&] {
         rabbit.transform().SetLocalPosition({2, 0, 0});
       },
       {2, 0, 0},
       0},
      {"a parent moved",
       [&] {
         raft.transform().SetLocalPosition({0, 1, 0});
       },
       {2, 1, 0},
       0},
      {"a grandparent turned",
       [&] { island.transform().SetLocalRotation(Quat::AboutZ(90)); },
       {-1, 2, 0},
       90},
      {"a grandparent scaled",
       [&] {
         island.transform().SetLocalScale({2, 2, 2});
       },
       {-2, 4, 0},
       90},
      {"moved to another parent",
       [&] { rabbit.transform().SetParent(&elsewhere.transform(), false); },
       {2, 10, 0},
       0},
      {"its world position set",
       [&] {
         rabbit.transform().SetPosition({3, 3, 0});
       },
       {3, 3, 0},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading the stamp first makes sure a worked-out pose exists, which the move then has to make
    // stale.
    const std::uint64_t before = rabbit.transform().worldStamp();
    EXPECT_EQ(rabbit.transform().worldStamp(), before) << "a read alone changed the stamp";
    c.move();
    EXPECT_NE(rabbit.transform().worldStamp(), before);
    EXPECT_TRUE(Near(rabbit.transform().position(), c.position));
    EXPECT_NEAR(WrapDegrees(rabbit.transform().worldAngleZ()), c.turn, 1e-3f);
  }
}

TEST(Transform, LookAtTurnsTheForwardAxisTowardsTheTargetWithUpKeptUp) {
  struct Case {
    Vec3 from;
    Vec3 target;
  };
  // No target lies straight above or below its viewer: there the up axis would be level and the
  // strict check on up.y could not hold. One lies directly behind, which asks for a half turn
  // without tipping over.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 5}},   {{0, 0, 0}, {3, 0, 4}},  {{0, 0, -10}, {0, -2, 0}},
      {{1, 2, 3}, {-4, 6, -1}}, {{0, 0, 0}, {0, 0, -2}}, {{0, -5, -10}, {2, 1, 0}},
  };
  TestWorld test;
  engine::GameObject& camera = test.world.CreateObject("camera");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.target));
    camera.transform().SetPosition(c.from);
    camera.transform().LookAt(c.target);
    const Quat turn = camera.transform().rotation();
    const Vec3 toTarget = c.target - c.from;
    // Forward is +Z. Dividing by the length needs a target apart from the viewer, as in all the
    // cases.
    EXPECT_TRUE(Near(turn.Rotate({0, 0, 1}), toTarget * (1.0f / toTarget.Length())));
    const Vec3 up = turn.Rotate({0, 1, 0});
    EXPECT_NEAR(up.Length(), 1.0f, 1e-4f);
    EXPECT_GT(up.y, 0.0f) << "the picture stays the right way up";
    EXPECT_NEAR(turn.Rotate({1, 0, 0}).y, 0.0f, 1e-4f) << "no roll";
  }
}

TEST(Camera, WorldAndScreenPointsMeetAtTheScreenCentreAndRoundTrip) {
  TestWorld test;
  test.world.screen().width = 390;
  test.world.screen().height = 844;
  engine::GameObject& eye = test.world.CreateObject("camera");
  eye.transform().SetPosition({3, 2, -10});
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  camera.orthographicSize = 5;
  ASSERT_EQ(test.world.mainCamera(), &camera);
  // Pixels per unit is half the height over the size, 422 / 5 = 84.4, so half the width spans
  // about 2.31 units.
  const float halfWidth = 195.0f / camera.pixelsPerUnit();

  struct Case {
    const char* name;
    Vec3 world;
    Vec3 screen;
  };
  // Screen points start at the bottom left, and z is the distance in front of the camera: from z =
  // -10, a point at 0 is 10 away and one at -5 is 5 away. The top edge is 2 + 5 = 7 in the world.
  const Case cases[] = {
      {"centre", {3, 2, 0}, {195, 422, 10}},
      {"top edge", {3, 7, 0}, {195, 844, 10}},
      {"bottom left", {3 - halfWidth, -3, 0}, {0, 0, 10}},
      {"top right, nearer", {3 + halfWidth, 7, -5}, {390, 844, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(c.world), c.screen, 1e-3f));
    EXPECT_TRUE(Near(camera.ScreenToWorldPoint(c.screen), c.world, 1e-4f));
  }
  // All three points lie outside the visible area, so neither conversion may clamp to the screen.
  for (Vec3 point : {Vec3{-4.5f, 12, 0}, Vec3{0.25f, -7, 3}, Vec3{100, 100, 0}}) {
    EXPECT_TRUE(Near(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(point)), point, 1e-3f));
  }

  // Half the view height is the orthographic size, whatever the screen.
  test.world.screen().height = 1000;
  camera.orthographicSize = 4;
  // 1000 / 2 / 4 = 125, read without a step in between: the new height and size count at once.
  EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), 125.0f);
  EXPECT_FLOAT_EQ(camera.aspect(), 0.39f);
}

}  // namespace
