#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/preferences.h"
#include "platform/time/routine.h"
#include "platform/time/tween.h"
#include "support/journal.h"
#include "support/test_world.h"

namespace {

using testing_support::Journal;
using testing_support::kFrame;
using testing_support::Recorder;
using testing_support::TestWorld;
using Entries = std::vector<std::string>;

class PresentRecorder : public engine::FrameSink {
 public:
  explicit PresentRecorder(Journal& journal) : journal_(journal) {}
  void Present(engine::World& world) override {
    journal_.Add("present");
    // Samples the dirty flag at the moment of presenting; a world without preferences adds no
    // sample.
    if (world.preferences()) presentedDirty.push_back(world.preferences()->IsDirty());
  }
  std::vector<bool> presentedDirty;

 private:
  Journal& journal_;
};

engine::Routine WriteAfterOneFrame(Journal* journal) {
  co_await engine::NextFrame{};
  journal->Add("routine step");
}

TEST(FrameOrder, AFrameRunsUpdatesRoutinesTweensFlushThenPresent) {
  Journal journal;
  TestWorld test;
  PresentRecorder sink(journal);
  test.world.SetFrameSink(&sink);
  engine::GameObject& b = test.world.CreateObject("B");
  b.AddComponent<Recorder>(journal, "B");
  engine::GameObject& a = test.world.CreateObject("A");
  Recorder& recorderA = a.AddComponent<Recorder>(journal, "A");
  // Drops whatever was logged while the objects were being built, so that the next check covers
  // the step alone.
  journal.Take();

  test.Step();
  EXPECT_EQ(journal.Take(), (Entries{"Start B", "Start A", "Update B", "Update A", "LateUpdate B",
                                     "LateUpdate A", "present"}));

  recorderA.onUpdate = [&](Recorder&) { test.world.Destroy(b); };
  recorderA.StartRoutine(WriteAfterOneFrame(&journal));
  // The tween lasts exactly one frame, so its callback falls in the same step as the routine and
  // the destruction.
  test.world.tweens().MovePosition(a, {1, 0, 0}, kFrame, [&] { journal.Add("tween done"); });
  test.Step();
  // B is gone for the rest of the frame once A's Update destroyed it, and freed at the flush.
  EXPECT_EQ(journal.Take(), (Entries{"Update B", "Update A", "LateUpdate A", "routine step",
                                     "tween done", "OnDisable B", "OnDestroy B", "present"}));
}

TEST(FrameOrder, AutosaveWritesWhatTheFlushChangedBeforeThePresent) {
  Journal journal;
  TestWorld test;
  PresentRecorder sink(journal);
  test.world.SetFrameSink(&sink);
  engine::Preferences& preferences = *test.preferences;

  engine::GameObject& leaver = test.world.CreateObject("leaver");
  Recorder& leaving = leaver.AddComponent<Recorder>(journal, "leaver");
  // Runs during the flush and makes the store differ from what was set before, so a save made
  // ahead of the flush would leave best at 1.
  leaving.onDestroy = [&](Recorder&) { preferences.SetInt("best", 2); };
  Recorder& watcher = test.world.CreateObject("watcher").AddComponent<Recorder>(journal, "watcher");

  preferences.SetInt("best", 1);
  test.Step();  // the first tick sees the store dirty and starts its autosave wait
  const double dirtySince = test.world.clock().realTime;
  bool destroyed = false;
  watcher.onUpdate = [&](Recorder&) {
    // Update comes before the autosave in a frame, so this finds the very frame in which the save
    // falls due and destroys the leaver just ahead of it.
    const bool autosaveDue =
        test.world.clock().realTime - dirtySince >= engine::Preferences::kAutosaveSeconds;
    if (autosaveDue && !destroyed) {
      destroyed = true;
      test.world.Destroy(leaver);
    }
  };
  ASSERT_TRUE(test.StepUntil([&] { return destroyed; }, 60 * 10));

  // That frame's flush wrote best=2, its autosave saved it, and only then was it presented.
  EXPECT_FALSE(sink.presentedDirty.back());
  // A second store opened on the same folder sees what is on disk, not the first store's memory.
  EXPECT_EQ(engine::Preferences(test.dataDir.path()).GetInt("best"), 2);
}

// Components with nothing to do in a pass (a carrot's body, its sprite) are left out of it; those
// with something are called every frame, whatever came and went around them.
class Counter : public engine::Component {
 public:
  void Update() override { ++updates; }
  void BeforeDraw() override { ++draws; }
  int updates = 0;
  int draws = 0;
};
class Still : public engine::Component {};
class StillThenCounting : public Still {
 public:
  void LateUpdate() override { ++lateUpdates; }
  int lateUpdates = 0;
};

TEST(FrameOrder, ComponentsWithoutAPassAreLeftOutAndTheOthersRunEveryFrame) {
  TestWorld test;
  auto& first = test.world.CreateObject("first").AddComponent<Counter>();
  for (int i = 0; i < 20; ++i) test.world.CreateObject("still").AddComponent<Still>();
  auto* late = &test.world.CreateObject("late").AddComponent<StillThenCounting>();
  test.Step(3);
  EXPECT_EQ(first.updates, 3);
  EXPECT_EQ(first.draws, 3);
  EXPECT_EQ(late->lateUpdates, 3);

  // Still ones come and go, and a counting one comes.
  engine::GameObject& leaving = test.world.CreateObject("leaving");
  leaving.AddComponent<Still>();
  test.Step();
  test.world.Destroy(leaving);
  auto& second = test.world.CreateObject("second").AddComponent<Counter>();
  test.world.CreateObject("still").AddComponent<Still>();
  test.Step(2);
  EXPECT_EQ(first.updates, 6);
  EXPECT_EQ(second.updates, 2);
  EXPECT_EQ(second.draws, 2);
  EXPECT_EQ(late->lateUpdates, 6);

  // The first counter goes; the second goes on.
  test.world.Destroy(first.gameObject());
  test.Step(2);
  EXPECT_EQ(second.updates, 4);
  EXPECT_EQ(late->lateUpdates, 8);
}

}  // namespace
