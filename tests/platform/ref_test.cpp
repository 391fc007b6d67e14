/*
 * Checks weak handles to game objects, components and interfaces, from the unset state to the
 * reuse of a freed slot. Each test makes objects in its own world, wraps them in handles, then
 * destroys them with a deferred or an immediate destroy. Set and alive are told apart throughout:
 * a handle stays set after its target dies, but stops being alive as soon as the target is marked.
 * A deferred destroy needs a world step before the memory goes, so the tests look on both sides of
 * that step.
 */
#include <gtest/gtest.h>

#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "support/journal.h"
#include "support/test_world.h"

namespace {

using engine::Ref;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestWorld;

// Something a component can be besides a component, reached through a Ref all the same.
class Hoppable {
 public:
  virtual ~Hoppable() = default;
};
class Bunny : public engine::Component, public Hoppable {};

// Reports whether With ran its callback, which is how the tests see that a dead or unset handle
// skips the call.
template <class T>
bool WithCalls(const Ref<T>& ref) {
  bool called = false;
  ref.With([&](T&) { called = true; });
  return called;
}

TEST(Ref, AnUnsetHandleIsNeitherSetNorAlive) {
  // Default construction and construction from a null pointer must give the same unset handle.
  for (const Ref<engine::GameObject>& ref :
       {Ref<engine::GameObject>(), Ref<engine::GameObject>(nullptr)}) {
    EXPECT_FALSE(ref.IsSet());
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(WithCalls(ref));
  }
}

TEST(Ref, ADestroyedObjectFailsTheLiveTestAtOnceAndAfterTheFlush) {
  Journal journal;
  TestWorld test;
  engine::GameObject& rabbit = test.world.CreateObject("rabbit");
  Recorder& recorder = rabbit.AddComponent<Recorder>(journal, "rabbit");
  const Ref<engine::GameObject> object(rabbit);
  const Ref<Recorder> component(recorder);
  // Widening to the base type must keep pointing at the same component and must die along with it.
  const Ref<engine::Component> widened = component;
  ASSERT_TRUE(object.IsAlive());
  EXPECT_EQ(widened.Get(), &recorder);
  EXPECT_TRUE(WithCalls(component));

  test.world.Destroy(rabbit);
  // The first pass sees the object marked but not yet freed. The step at the end of that pass
  // flushes it, so the second pass repeats the same checks on freed memory.
  for (int phase = 0; phase < 2; ++phase) {
    SCOPED_TRACE(phase == 0 ? "marked, before the flush" : "freed by the flush");
    EXPECT_TRUE(object.IsSet());
    EXPECT_TRUE(component.IsSet());
    EXPECT_FALSE(object.IsAlive());
    EXPECT_FALSE(component.IsAlive());
    EXPECT_FALSE(widened.IsAlive());
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_FALSE(WithCalls(object));
    EXPECT_FALSE(WithCalls(component));
    EXPECT_EQ(test.world.Find("rabbit"), nullptr);
    test.Step();
  }
  // Two steps have run by now, so a count of one also shows that the flush does not repeat the
  // destroy call.
  EXPECT_EQ(journal.Count("OnDestroy rabbit"), 1u);
}

TEST(Ref, ANewObjectInAFreedSlotDoesNotReviveAnOldHandle) {
  TestWorld test;
  engine::GameObject& first = test.world.CreateObject("first");
  const Ref<engine::GameObject> old(first);
  const auto slot = first.handleIndex();
  test.world.DestroyNow(first);

  engine::GameObject* heir = nullptr;
  // Slot reuse need not be immediate, so objects are made until one lands in the old slot, with
  // 1000 tries as the limit.
  for (int i = 0; i < 1000 && !heir; ++i) {
    engine::GameObject& candidate = test.world.CreateObject("heir");
    if (candidate.handleIndex() == slot) heir = &candidate;
  }
  ASSERT_NE(heir, nullptr) << "the freed slot was never reused";
  EXPECT_FALSE(old.IsAlive());
  EXPECT_EQ(old.Get(), nullptr);
  // Both handles name the same slot, so something besides the index must tell them apart.
  EXPECT_FALSE(old == Ref<engine::GameObject>(heir));
  EXPECT_TRUE(Ref<engine::GameObject>(heir).IsAlive());
}

TEST(Ref, AHandleToAnInterfaceFindsItsComponentAndDiesWithIt) {
  TestWorld test;
  engine::GameObject& object = test.world.CreateObject("bunny");
  Bunny& bunny = object.AddComponent<Bunny>();
  // Hoppable is not a component type, so the handle has to find the component behind a pointer to
  // another base.
  const Ref<Hoppable> hoppable(static_cast<Hoppable*>(&bunny));
  EXPECT_EQ(hoppable.Get(), static_cast<Hoppable*>(&bunny));

  test.world.Destroy(object);
  EXPECT_TRUE(hoppable.IsSet());
  EXPECT_FALSE(hoppable.IsAlive());
  test.Step();
  EXPECT_FALSE(WithCalls(hoppable));
}

}  // namespace
