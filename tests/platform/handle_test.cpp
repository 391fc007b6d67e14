// Handles a caller keeps to what the engine runs on its behalf: routines, tweens and event
// subscriptions. A dead handle is a no-op, even once the world that made it is gone.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"
#include "platform/time/tween.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;
using testing_support::kFrame;
using testing_support::TestWorld;

// Never ends by itself, so a handle to it can die only through Stop or through the loss of its
// component or world.
engine::Routine WaitForever() {
  for (;;) co_await engine::NextFrame{};
}

// A component that owns an event, as the map controller owns OnGenerated.
class Announcer : public engine::Component {
 public:
  engine::Event OnAnnounced{*this};
};

// A handle's two calls, kept beyond the world that made the handle.
struct KeptHandle {
  std::function<bool()> isAlive;
  std::function<void()> stop;
};

// Hides the handle's type so that one table can hold routines, tweens and subscriptions. Each
// lambda captures its own copy, and as neither is mutable that copy is const: IsAlive and Stop
// must both be callable on a const handle.
template <class Handle>
KeptHandle Keep(Handle handle) {
  return {[handle] { return handle.IsAlive(); }, [handle] { handle.Stop(); }};
}

TEST(Handles, AHandleThatOutlivesItsWorldIsDeadAndStoppingItTouchesNothing) {
  struct Case {
    const char* what;
    std::function<KeptHandle(engine::World&, engine::GameObject&)> start;
  };
  const Case cases[] = {
      {"a routine",
       [](engine::World&, engine::GameObject& object) {
         return Keep(object.AddComponent<engine::Component>().StartRoutine(WaitForever()));
       }},
      {"a tween",
       [](engine::World& world, engine::GameObject& object) {
         // Ten seconds against the single frame stepped below, so the tween is still under way
         // when its world goes.
         return Keep(world.tweens().MovePosition(object, {5, 0, 0}, 10.0f));
       }},
      {"an event subscription",
       [](engine::World&, engine::GameObject& object) {
         return Keep(object.AddComponent<Announcer>().OnAnnounced.Subscribe([] {}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Held by pointer so that reset can end the world while the handle stays in scope.
    auto world = std::make_unique<engine::World>();
    KeptHandle handle = c.start(*world, world->CreateObject("rabbit"));
    world->Step(kFrame);
    EXPECT_TRUE(handle.isAlive());
    world.reset();
    EXPECT_FALSE(handle.isAlive());
    // Nothing is expected here beyond returning: the call must not reach into the freed world.
    handle.stop();
  }
}

class TweenHandleTest : public ::testing::Test {
 protected:
  engine::GameObject& Object(const char* name) { return test.world.CreateObject(name); }
  TestWorld test;
};

TEST_F(TweenHandleTest, ATweenIsAliveUntilItLandsAndStopEndsItWhereItStandsWithoutItsCallback) {
  engine::GameObject& rabbit = Object("rabbit");
  int landed = 0;
  const engine::TweenHandle hop =
      test.world.tweens().MovePosition(rabbit, {4, 0, 0}, 0.5f, [&] { ++landed; });
  EXPECT_TRUE(hop.IsSet());
  // Ten of the hop's 30 frames, a third of the way, so there is still movement left to stop.
  test.Step(10);
  EXPECT_TRUE(hop.IsAlive());
  const Vec3 midway = rabbit.transform().position();
  hop.Stop();
  EXPECT_FALSE(hop.IsAlive());
  // Far more than the 20 frames the hop had left; had it gone on, the rabbit would have moved and
  // landed would be 1.
  test.Step(60);
  EXPECT_EQ(rabbit.transform().position(), midway);
  EXPECT_EQ(landed, 0);
  EXPECT_EQ(test.world.tweens().ActiveCount(), 0u);

  const engine::TweenHandle glide =
      test.world.tweens().MovePosition(rabbit, {0, 0, 0}, 0.25f, [&] { ++landed; });
  test.Step(15);
  EXPECT_FALSE(glide.IsAlive()) << "landed";
  EXPECT_EQ(landed, 1);
  glide.Stop();
  EXPECT_FALSE(engine::TweenHandle().IsSet());
  engine::TweenHandle().Stop();
}

TEST_F(TweenHandleTest, AnOldHandleNeverStopsTheTweenThatReusesItsSlot) {
  engine::GameObject& rabbit = Object("rabbit");
  const engine::TweenHandle first = test.world.tweens().MovePosition(rabbit, {1, 0, 0}, 0.1f);
  // 0.1 s is about six frames, so the first tween has landed and its slot can be taken again.
  test.Step(10);
  ASSERT_FALSE(first.IsAlive());
  int landed = 0;
  const engine::TweenHandle second =
      test.world.tweens().MovePosition(rabbit, {2, 0, 0}, 0.1f, [&] { ++landed; });
  first.Stop();
  EXPECT_TRUE(second.IsAlive());
  test.Step(10);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(rabbit.transform().position(), (Vec3{2, 0, 0}));
}

TEST_F(TweenHandleTest, ATweenDiesWithItsObjectAndAColourSetterMayStopItsOwnTween) {
  engine::GameObject& rabbit = Object("rabbit");
  const engine::TweenHandle hop = test.world.tweens().MovePosition(rabbit, {4, 0, 0}, 1.0f);
  // No step comes before the check: the tween has to die in the Destroy call, not at the later
  // flush.
  test.world.Destroy(rabbit);
  EXPECT_FALSE(hop.IsAlive());

  engine::GameObject& sky = Object("sky");
  // Declared ahead of the tween because the setter captures it by reference. Stop works only once
  // the handle is assigned, so a count of 1 after five frames also shows that AnimateColor does
  // not call the setter itself.
  engine::TweenHandle fade;
  int applied = 0;
  fade =
      test.world.tweens().AnimateColor(sky, {0, 0, 0, 1}, {1, 1, 1, 1}, 1.0f, [&](engine::Color) {
        ++applied;
        fade.Stop();
      });
  test.Step(5);
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(fade.IsAlive());
}

}  // namespace
