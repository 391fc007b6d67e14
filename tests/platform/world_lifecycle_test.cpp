/*
 * Fills small worlds with recorders that write their lifecycle calls into a journal, then compares
 * the entries with the exact order expected. A frame first runs the Starts that are due, then the
 * Update pass, then the LateUpdate pass, and finally frees what Destroy has marked. Awake and
 * OnEnable come outside this sequence, at the moment an object becomes active, except that a
 * scene's objects wait for their builder to return. Taking the journal's entries also empties it,
 * so the tests take and drop the entries of their setup before the step they examine.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/journal.h"
#include "support/math_expect.h"
#include "support/test_world.h"

namespace {

using testing_support::Calls;
using testing_support::Journal;
using testing_support::Near;
using testing_support::Recorder;
using testing_support::TestWorld;
using Entries = std::vector<std::string>;

TEST(WorldLifecycle, SceneWakesAfterItsBuilderInCreationOrderAndStartsInItsFirstFrame) {
  // The journal comes before the world so that it is destroyed after it, and recorders that go
  // down with the world can still write to it.
  Journal journal;
  TestWorld test;
  bool mapSawTheGame = false;
  test.world.RegisterScene("S", [&](engine::World& world) {
    Recorder& map = world.CreateObject("map").AddComponent<Recorder>(journal, "map");
    // The map's Awake may look up what the builder made after it.
    map.onAwake = [&](Recorder&) {
      engine::GameObject* game = test.world.Find("game");
      // True only if both the later object and its component exist, which rules out waking the map
      // while the builder is still running.
      mapSawTheGame = game && game->GetComponent<Recorder>();
    };
    engine::GameObject& game = world.CreateObject("game");
    game.AddComponent<Recorder>(journal, "game");
    game.AddComponent<Recorder>(journal, "game score");
    // Marks the end of the builder. Being the first entry of all, it shows that no recorder woke
    // while the scene was being built.
    journal.Add("builder returned");
  });
  test.world.LoadScene("S");
  // Loading only asks for the scene: its builder has not run yet, and does so in the next step.
  EXPECT_TRUE(journal.entries().empty());

  test.Step();
  const Entries& entries = journal.entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(), "builder returned");
  EXPECT_TRUE(mapSawTheGame);
  EXPECT_EQ(Calls(entries, "Awake"), (Entries{"Awake map", "Awake game", "Awake game score"}));
  EXPECT_EQ(Calls(entries, "OnEnable"),
            (Entries{"OnEnable map", "OnEnable game", "OnEnable game score"}));
  EXPECT_EQ(Calls(entries, "Start"), (Entries{"Start map", "Start game", "Start game score"}));
  EXPECT_EQ(Calls(entries, "Update"), (Entries{"Update map", "Update game", "Update game score"}));
  // The order is checked per component only. Whether one object's OnEnable comes before the next
  // object's Awake is left open here.
  for (const char* label : {"map", "game", "game score"}) {
    const std::string name(label);
    EXPECT_LT(journal.IndexOf("Awake " + name), journal.IndexOf("OnEnable " + name)) << name;
  }
  // The lists above are in creation order, so comparing the last entry of one stage with the first
  // of the next separates the two stages completely.
  EXPECT_LT(journal.IndexOf("OnEnable game score"), journal.IndexOf("Start map"));
  EXPECT_LT(journal.IndexOf("Start game score"), journal.IndexOf("Update map"));
}

TEST(WorldLifecycle, CloneWakesInsideInstantiateWhereItStandsAndStartsTheNextFrame) {
  Journal journal;
  TestWorld test;
  engine::GameObject& field = test.world.CreateObject("field");
  field.transform().SetPosition({1, 1, 0});
  // The parent is moved and scaled to tell world from local coordinates: (3, 4) taken as local
  // would end up at (1 + 2 × 3, 1 + 2 × 4) = (7, 9).
  field.transform().SetLocalScale({2, 2, 2});
  // A place nothing in the test uses, so an Awake that did not run cannot pass for one that saw
  // the right position.
  engine::Vec3 positionAtAwake{-99, -99, -99};
  const engine::ObjectTemplate carrot{
      "carrot", [&](engine::World& world) -> engine::GameObject& {
        // Built without a parent or a position; Instantiate supplies both, and has to do so before
        // the recorder's Awake reads the position.
        engine::GameObject& object = world.CreateObject("carrot");
        Recorder& recorder = object.AddComponent<Recorder>(journal, "carrot");
        recorder.onAwake = [&](Recorder& self) { positionAtAwake = self.transform().position(); };
        return object;
      }};
  Recorder& spawner = test.world.CreateObject("spawner").AddComponent<Recorder>(journal, "spawner");
  engine::GameObject* clone = nullptr;
  spawner.onUpdate = [&](Recorder&) {
    // The hook stays in place for the second step, where it must not make another clone.
    if (clone) return;
    clone = &test.world.Instantiate(carrot, {3, 4, 0}, engine::Quat::AboutZ(90), &field);
    journal.Add("instantiate returned");
  };
  // The world is not building a scene, so the spawner woke as soon as it was added; its Awake and
  // OnEnable are dropped here.
  journal.Take();

  test.Step();
  // The clone wakes between the spawner's Update and the return of the call, but has no LateUpdate
  // in this frame: it has not started yet.
  EXPECT_EQ(journal.Take(),
            (Entries{"Start spawner", "Update spawner", "Awake carrot", "OnEnable carrot",
                     "instantiate returned", "LateUpdate spawner"}));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(Near(positionAtAwake, {3, 4, 0}));
  EXPECT_EQ(clone->transform().parent(), &field.transform());
  EXPECT_NEAR(clone->transform().rotation().AngleZ(), 90.0f, 1e-3f);

  test.Step();
  // The clone's Start comes ahead of the whole Update pass, so even the spawner, which is older,
  // updates after it.
  EXPECT_EQ(journal.Take(), (Entries{"Start carrot", "Update spawner", "Update carrot",
                                     "LateUpdate spawner", "LateUpdate carrot"}));
}

TEST(WorldLifecycle, WhatAnUpdateAddsTakesPartFromTheNextFrame) {
  Journal journal;
  TestWorld test;
  Recorder& host = test.world.CreateObject("host").AddComponent<Recorder>(journal, "host");
  test.Step();
  journal.Take();

  bool added = false;
  host.onUpdate = [&](Recorder& self) {
    if (added) return;
    added = true;
    self.gameObject().AddComponent<Recorder>(journal, "extra");
    test.world.CreateObject("late").AddComponent<Recorder>(journal, "late");
  };
  test.Step();
  // Both newcomers wake at once inside the running Update, yet neither the rest of this pass nor
  // the LateUpdate pass includes them. That holds for a component on an existing object as well as
  // for a new object.
  EXPECT_EQ(journal.Take(), (Entries{"Update host", "Awake extra", "OnEnable extra", "Awake late",
                                     "OnEnable late", "LateUpdate host"}));
  test.Step();
  EXPECT_EQ(journal.Take(),
            (Entries{"Start extra", "Start late", "Update host", "Update extra", "Update late",
                     "LateUpdate host", "LateUpdate extra", "LateUpdate late"}));
}

TEST(WorldLifecycle, AnObjectHiddenInTheSceneBuilderWakesOnlyWhenShown) {
  Journal journal;
  TestWorld test;
  engine::GameObject* hidden = nullptr;
  test.world.RegisterScene("S", [&](engine::World& world) {
    world.CreateObject("shown").AddComponent<Recorder>(journal, "shown");
    hidden = &world.CreateObject("hidden");
    hidden->AddComponent<Recorder>(journal, "hidden");
    // Hidden before the builder returns, and so before the scene wakes: its Awake is put off, not
    // run and then followed by OnDisable.
    hidden->SetActive(false);
  });
  test.world.LoadScene("S");
  test.Step(3);
  EXPECT_EQ(journal.Count("Awake shown"), 1u);
  EXPECT_EQ(journal.IndexOf("Awake hidden"), -1);
  journal.Take();

  hidden->SetActive(true);
  // No step lies between the call and this check: showing the object wakes it inside SetActive,
  // and only its Start waits for the next frame.
  EXPECT_EQ(journal.Take(), (Entries{"Awake hidden", "OnEnable hidden"}));
  test.Step();
  EXPECT_EQ(Calls(journal.Take(), "Start"), (Entries{"Start hidden"}));
}

TEST(WorldLifecycle, DeactivationDisablesTheSubtreeAndReactivationEnablesWithoutNewAwakeOrStart) {
  Journal journal;
  TestWorld test;
  engine::GameObject& chest = test.world.CreateObject("chest");
  // Switched off before it gets its recorder, so that nothing wakes on being added. The lid is
  // itself switched on but is held back by its parent.
  chest.SetActive(false);
  chest.AddComponent<Recorder>(journal, "chest");
  engine::GameObject& lid = test.world.CreateObject("lid", &chest);
  Recorder& lidRecorder = lid.AddComponent<Recorder>(journal, "lid");
  test.Step(3);
  EXPECT_TRUE(journal.entries().empty());

  chest.SetActive(true);
  // The parent wakes completely, OnEnable included, before its child's Awake.
  EXPECT_EQ(journal.Take(),
            (Entries{"Awake chest", "OnEnable chest", "Awake lid", "OnEnable lid"}));
  test.Step();
  EXPECT_EQ(journal.Take(), (Entries{"Start chest", "Start lid", "Update chest", "Update lid",
                                     "LateUpdate chest", "LateUpdate lid"}));

  chest.SetActive(false);
  EXPECT_EQ(journal.Take(), (Entries{"OnDisable chest", "OnDisable lid"}));
  test.Step();
  EXPECT_TRUE(journal.Take().empty());

  chest.SetActive(true);
  EXPECT_EQ(journal.Take(), (Entries{"OnEnable chest", "OnEnable lid"}));
  test.Step();
  // No Start this time: a component starts once in its life, however often it is switched off and
  // on.
  EXPECT_EQ(journal.Take(),
            (Entries{"Update chest", "Update lid", "LateUpdate chest", "LateUpdate lid"}));

  // A child switched off on its own stays off when its parent comes back.
  chest.SetActive(false);
  // The lid is already disabled through its parent, so this call writes no second OnDisable; it
  // only changes what happens when the chest returns.
  lid.SetActive(false);
  chest.SetActive(true);
  EXPECT_EQ(journal.Take(), (Entries{"OnDisable chest", "OnDisable lid", "OnEnable chest"}));

  // A disabled component misses its frames; enabling it again brings it back.
  lid.SetActive(true);
  // The object stays active and only the component is switched off, which calls the same OnDisable
  // as hiding the object would.
  lidRecorder.SetEnabled(false);
  EXPECT_EQ(journal.Take(), (Entries{"OnEnable lid", "OnDisable lid"}));
  test.Step();
  EXPECT_EQ(journal.Take(), (Entries{"Update chest", "LateUpdate chest"}));
  lidRecorder.SetEnabled(true);
  EXPECT_EQ(journal.Take(), (Entries{"OnEnable lid"}));
}

TEST(WorldLifecycle, AnObjectDestroyedByAnEarlierUpdateSitsOutTheRestOfTheFrame) {
  Journal journal;
  TestWorld test;
  Recorder& first = test.world.CreateObject("first").AddComponent<Recorder>(journal, "first");
  engine::GameObject& second = test.world.CreateObject("second");
  second.AddComponent<Recorder>(journal, "second");
  test.world.CreateObject("third").AddComponent<Recorder>(journal, "third");
  // Gets the Starts out of the way, so that the next frame shows only the passes and the freeing.
  test.Step();
  journal.Take();

  first.onUpdate = [&](Recorder&) { test.world.Destroy(second); };
  test.Step();
  // The second object is skipped from the moment it is marked, in both passes, but its OnDisable
  // and OnDestroy wait until LateUpdate is over.
  EXPECT_EQ(journal.Take(), (Entries{"Update first", "Update third", "LateUpdate first",
                                     "LateUpdate third", "OnDisable second", "OnDestroy second"}));
}

TEST(WorldLifecycle, DestroyNowFreesAtOnceOutsideAPassAndWhenThePassIsOverInsideOne) {
  Journal journal;
  TestWorld test;
  Recorder& first = test.world.CreateObject("first").AddComponent<Recorder>(journal, "first");
  engine::GameObject& second = test.world.CreateObject("second");
  second.AddComponent<Recorder>(journal, "second");
  Recorder& third = test.world.CreateObject("third").AddComponent<Recorder>(journal, "third");
  // Created after the third object and so later in the Update pass than it, which lets the test
  // show that marking the parent also stops a child whose turn is still to come.
  engine::GameObject& child = test.world.CreateObject("child", &second);
  child.AddComponent<Recorder>(journal, "child");
  engine::GameObject& fourth = test.world.CreateObject("fourth");
  fourth.AddComponent<Recorder>(journal, "fourth");
  const engine::Ref<engine::GameObject> childRef(child);
  test.Step();
  journal.Take();

  // Between frames nothing walks the world: the object and its children go at once.
  test.world.DestroyNow(fourth);
  EXPECT_EQ(journal.Take(), (Entries{"OnDisable fourth", "OnDestroy fourth"}));

  first.onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    test.world.DestroyNow(second);
    EXPECT_FALSE(childRef.IsAlive()) << "marked at once";
    journal.Add("asked");
  };
  // Freeing the object whose Update is running: the pass carries on with the next one, and
  // both are freed, in the order asked, once the Update pass is over.
  third.onUpdate = [&](Recorder& self) { test.world.DestroyNow(self.gameObject()); };
  test.Step();
  // The whole subtree is disabled before any of it is destroyed, parent first, and only then comes
  // the third object. All this happens before LateUpdate, whereas a plain Destroy would wait until
  // after it.
  EXPECT_EQ(journal.Take(), (Entries{"Update first", "asked", "Update third", "OnDisable second",
                                     "OnDisable child", "OnDestroy second", "OnDestroy child",
                                     "OnDisable third", "OnDestroy third", "LateUpdate first"}));
  EXPECT_FALSE(childRef.IsAlive());
  // Five objects were made; the fourth went between frames, and the second, its child and the
  // third went in this one.
  EXPECT_EQ(test.world.ObjectCount(), 1u);
  test.Step();
  EXPECT_EQ(journal.Take(), (Entries{"Update first", "LateUpdate first"}));
}

TEST(WorldLifecycle, DestroyingAParentTakesItsChildrenAlong) {
  Journal journal;
  TestWorld test;
  engine::GameObject& road = test.world.CreateObject("road");
  road.AddComponent<Recorder>(journal, "road");
  engine::GameObject& tile = test.world.CreateObject("tile", &road);
  tile.AddComponent<Recorder>(journal, "tile");
  engine::GameObject& carrot = test.world.CreateObject("carrot", &tile);
  carrot.AddComponent<Recorder>(journal, "carrot");
  const engine::Ref<engine::GameObject> carrotRef(carrot);
  test.Step();
  journal.Take();

  test.world.Destroy(road);
  // The mark reaches the grandchild inside the call, so a handle stops reporting it alive while
  // its memory is still there.
  EXPECT_FALSE(carrotRef.IsAlive());
  EXPECT_TRUE(journal.entries().empty()) << "nothing is freed before the flush";
  test.Step();
  EXPECT_EQ(Calls(journal.Take(), "OnDestroy"),
            (Entries{"OnDestroy road", "OnDestroy tile", "OnDestroy carrot"}));
  EXPECT_EQ(test.world.ObjectCount(), 0u);
}

// Runs six cases, two ways of destroying the tile times three victims, each with a new world and
// journal so that the counts start from zero. The request comes from inside the freeing of the
// tile, when the child and the tile itself are already on their way out.
TEST(WorldLifecycle, AnOnDestroyMayDestroyNowItsChildItselfOrAnotherObject) {
  enum class Target { Child, Itself, Other };
  for (bool destroyNow : {false, true}) {
    for (Target target : {Target::Child, Target::Itself, Target::Other}) {
      SCOPED_TRACE(testing::Message() << (destroyNow ? "DestroyNow" : "Destroy") << ", target "
                                      << static_cast<int>(target));
      Journal journal;
      TestWorld test;
      engine::GameObject& tile = test.world.CreateObject("tile");
      Recorder& tileRecorder = tile.AddComponent<Recorder>(journal, "tile");
      engine::GameObject& carrot = test.world.CreateObject("carrot", &tile);
      carrot.AddComponent<Recorder>(journal, "carrot");
      engine::GameObject& sign = test.world.CreateObject("sign");
      sign.AddComponent<Recorder>(journal, "sign");
      engine::GameObject* victim = target == Target::Child    ? &carrot
                                   : target == Target::Itself ? &tile
                                                              : &sign;
      const engine::Ref<engine::GameObject> victimRef(*victim);
      // For the child and the tile this asks again for something already under way, which must not
      // bring a second OnDestroy; for the sign it is a first request.
      tileRecorder.onDestroy = [&](Recorder&) { test.world.DestroyNow(*victim); };
      test.Step();

      if (destroyNow) {
        test.world.DestroyNow(tile);
      } else {
        test.world.Destroy(tile);
      }
      // After a plain Destroy this is the step that frees the tile and so runs its handler. The
      // further step below lets a request made during that freeing be carried out before the
      // counts are read.
      test.Step();
      EXPECT_FALSE(victimRef.IsAlive());
      test.Step();
      EXPECT_EQ(journal.Count("OnDestroy tile"), 1u);
      EXPECT_EQ(journal.Count("OnDestroy carrot"), 1u);
      EXPECT_EQ(journal.Count("OnDestroy sign"), target == Target::Other ? 1u : 0u);
      // The tile and its child are gone in all cases, so of three objects the sign alone is left,
      // unless it was the victim.
      EXPECT_EQ(test.world.ObjectCount(), target == Target::Other ? 0u : 1u);
    }
  }
}

}  // namespace
