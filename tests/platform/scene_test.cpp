/*
 * Checks how the world swaps scenes: what is destroyed, what survives, and in which order
 * components hear of it. The fixture registers two scene builders, loads scene "A", steps once to
 * make the swap happen and then empties the journal, so each test sees only its own events. A load
 * request changes nothing until the next step. Recorders on the objects write their lifecycle
 * calls to the journal, and the tests read that for order and counts.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/storage/preferences.h"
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

// Holds a plain value that only survives if the component itself survives the scene change.
class Counter : public engine::Component {
 public:
  int hops = 0;
};

// Scene "A": a meadow with a bell hung under it, and the music with a note under it. Scene "B":
// a river.
class SceneTest : public ::testing::Test {
 protected:
  // The builders run when the scene is loaded, not when it is registered. The bell hangs 3 above
  // the meadow at x = 2, so its world position is (2, 3, 0).
  SceneTest() {
    test.world.RegisterScene("A", [this](engine::World& world) {
      engine::GameObject& meadow = world.CreateObject("meadow");
      meadow.transform().SetPosition({2, 0, 0});
      meadow.AddComponent<Recorder>(journal, "meadow");
      engine::GameObject& bell = world.CreateObject("bell", &meadow);
      bell.transform().SetLocalPosition({0, 3, 0});
      bell.AddComponent<Recorder>(journal, "bell");
      engine::GameObject& music = world.CreateObject("music");
      music.AddComponent<Recorder>(journal, "music");
      world.CreateObject("note", &music).AddComponent<Recorder>(journal, "note");
    });
    test.world.RegisterScene("B", [this](engine::World& world) {
      world.CreateObject("river").AddComponent<Recorder>(journal, "river");
    });
    test.world.LoadScene("A");
    test.Step();
    journal.Take();
  }

  engine::GameObject& Object(std::string_view name) {
    engine::GameObject* found = test.world.Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // Declared before the world so that it outlives the recorders writing to it.
  Journal journal;
  TestWorld test;
};

TEST_F(SceneTest, LoadSceneSwapsTheSceneAtTheNextFrameAndTheSurvivorsKeepTheirState) {
  ASSERT_EQ(test.world.activeSceneName(), "A");
  engine::GameObject& music = Object("music");
  // Marks only the root, but the note under it is kept too.
  test.world.DontDestroyOnLoad(music);
  Counter& counter = music.AddComponent<Counter>();
  counter.hops = 7;
  engine::GameObject& bell = Object("bell");
  // The bell's parent stays behind in the old scene, so keeping the bell detaches it. Its world
  // position must not change, although its local one was (0, 3, 0).
  test.world.DontDestroyOnLoad(bell);
  EXPECT_EQ(bell.transform().parent(), nullptr);
  EXPECT_TRUE(Near(bell.transform().position(), {2, 3, 0}));
  const engine::Ref<engine::GameObject> meadow(Object("meadow"));

  ASSERT_TRUE(test.world.LoadScene("B"));
  EXPECT_EQ(test.world.activeSceneName(), "A");
  EXPECT_TRUE(meadow.IsAlive());
  EXPECT_TRUE(journal.entries().empty());

  test.Step();
  EXPECT_EQ(test.world.activeSceneName(), "B");
  EXPECT_FALSE(meadow.IsAlive());
  EXPECT_EQ(test.world.Find("music"), &music);
  EXPECT_NE(test.world.Find("note"), nullptr);
  EXPECT_EQ(test.world.Find("bell"), &bell);
  EXPECT_TRUE(Near(bell.transform().position(), {2, 3, 0}));
  EXPECT_EQ(music.GetComponent<Counter>(), &counter);
  EXPECT_EQ(counter.hops, 7);
  ASSERT_NE(test.world.Find("river"), nullptr);
  // Music, note, bell and river; only the meadow went.
  EXPECT_EQ(test.world.ObjectCount(), 4u);

  const Entries& entries = journal.entries();
  EXPECT_EQ(Calls(entries, "OnDestroy"), (Entries{"OnDestroy meadow"}));
  // The old scene is torn down before the new one is built.
  EXPECT_LT(journal.IndexOf("OnDestroy meadow"), journal.IndexOf("Awake river"));
  EXPECT_EQ(Calls(entries, "Awake"), (Entries{"Awake river"}));
  EXPECT_EQ(Calls(entries, "Start"), (Entries{"Start river"}));
  // Updates follow creation order, and the survivors were made before the river. None of them gets
  // Awake or Start again.
  EXPECT_EQ(Calls(entries, "Update"),
            (Entries{"Update bell", "Update music", "Update note", "Update river"}));
}

TEST_F(SceneTest, AnUnknownSceneLogsOneErrorAndChangesNothing) {
  test.log.Clear();
  EXPECT_FALSE(test.world.LoadScene("Nowhere"));
  ASSERT_EQ(test.log.errors().size(), 1u);
  EXPECT_NE(test.log.errors().front().find("Nowhere"), std::string::npos);

  test.Step(2);
  EXPECT_EQ(test.world.activeSceneName(), "A");
  EXPECT_TRUE(Calls(journal.entries(), "OnDestroy").empty());
  // All four objects of scene "A" are still there, so the failed request left no swap pending.
  EXPECT_EQ(test.world.ObjectCount(), 4u);
}

TEST_F(SceneTest, TheSceneChangeWritesThePreferences) {
  test.preferences->SetInt("best", 5);
  test.Step();
  // An ordinary step does not write the preferences, so the write seen below comes from the scene
  // change.
  ASSERT_TRUE(test.preferences->IsDirty()) << "long before the autosave";
  test.world.LoadScene("B");
  test.Step();
  EXPECT_FALSE(test.preferences->IsDirty());
  // A second store opened on the same directory reads what reached the disk, not the value held in
  // memory.
  EXPECT_EQ(engine::Preferences(test.dataDir.path()).GetInt("best"), 5);
}

TEST_F(SceneTest, WhatWasDestroyedBeforeTheSceneChangeIsStillFreedOnce) {
  engine::GameObject& music = Object("music");
  test.world.DontDestroyOnLoad(music);
  // An explicit destroy wins over the request to survive the scene change.
  test.world.Destroy(music);
  test.world.Destroy(Object("meadow"));
  test.world.LoadScene("B");
  test.Step();
  // Each object appears once, although the meadow and the bell were due both from the destroy and
  // from the swap. Parents come before their children, in the order the destroys were asked for.
  EXPECT_EQ(Calls(journal.entries(), "OnDestroy"),
            (Entries{"OnDestroy music", "OnDestroy note", "OnDestroy meadow", "OnDestroy bell"}));
  EXPECT_LT(journal.IndexOf("OnDestroy bell"), journal.IndexOf("Awake river"));
  EXPECT_EQ(test.world.Find("music"), nullptr);
  EXPECT_EQ(test.world.ObjectCount(), 1u);
}

}  // namespace
