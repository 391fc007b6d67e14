/*
 * Checks when coroutines started on a component are resumed, and when their frames are destroyed.
 * The small routines at the top report through pointers to counters, flags and frame numbers that
 * belong to the test body. Each test starts them on a component, steps the world by whole frames
 * and compares what they wrote with the clock's frame count. The world belongs to the fixture and
 * outlives the test body's locals, so a routine that would still write through such a pointer has
 * to be gone before the body returns.
 */
#include <cstdint>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/time/routine.h"
#include "support/journal.h"
#include "support/test_world.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitRealtime;
using engine::WaitSeconds;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestWorld;
using Frame = std::optional<std::uint64_t>;

// Held in a routine's frame: tells when the frame is destroyed.
struct FrameGuard {
  // Written from the destructor, so the flag must outlive the routine's frame.
  bool* released;
  ~FrameGuard() { *released = true; }
};

// Three steps parted by two waits: the count is 1 after the start call, 2 after one frame and 3
// after two, when the routine ends.
Routine CountSteps(int* steps) {
  ++*steps;
  co_await NextFrame{};
  ++*steps;
  co_await NextFrame{};
  ++*steps;
}

Routine CountFramesForever(int* resumes, bool* released) {
  // The loop has no exit, so this guard is destroyed only when the suspended frame itself is, by a
  // stop or by the owner's end.
  FrameGuard guard{released};
  for (;;) {
    co_await NextFrame{};
    ++*resumes;
  }
}

// The wait is taken by value and so lives in the routine's frame; a temporary such as
// WaitSeconds{0.25f} at the call would not last until the resume.
template <class Wait>
Routine NoteResumeFrame(Wait wait, const engine::Clock* clock, Frame* resumed) {
  co_await wait;
  *resumed = clock->frameCount;
}

Routine AwaitThenNote(RoutineHandle other, const engine::Clock* clock, Frame* resumed) {
  co_await other;
  *resumed = clock->frameCount;
}

// The inner routine starts within the outer one's first step, so both begin in the same frame and
// the outer one then waits on the handle alone.
Routine StartAndAwait(engine::Component* owner, const engine::Clock* clock, Frame* innerEnded,
                      Frame* outerResumed) {
  co_await owner->StartRoutine(NoteResumeFrame(WaitSeconds{0.25f}, clock, innerEnded));
  *outerResumed = clock->frameCount;
}

// The first step runs before StartRoutine has returned the handle to be stored in *self. The wait
// ahead of Stop gives the caller time to store it; the second increment must never be reached.
Routine StopItselfOnResume(RoutineHandle* self, int* resumes, bool* released) {
  FrameGuard guard{released};
  co_await NextFrame{};
  ++*resumes;
  self->Stop();
  co_await NextFrame{};
  ++*resumes;
}

// The destroy function is kept in this routine's own frame, so the frame has to last until the
// step suspends again, even when the call destroys the owner at once.
Routine DestroyItsObjectOnResume(std::function<void()> destroy, int* resumes, bool* released) {
  FrameGuard guard{released};
  co_await NextFrame{};
  ++*resumes;
  destroy();
  co_await NextFrame{};
  ++*resumes;
}

class RoutineTest : public ::testing::Test {
 protected:
  // Order matters here: owner and host are built from the members above them, and the journal,
  // declared before the world, is destroyed after the Recorders that were given it.
  Journal journal;
  TestWorld test;
  engine::GameObject& owner = test.world.CreateObject("owner");
  Recorder& host = owner.AddComponent<Recorder>(journal, "host");
  const engine::Clock& clock = test.world.clock();
};

TEST_F(RoutineTest, TheFirstStepRunsInsideTheStartCallAndNextFrameResumesTheFollowingFrame) {
  int steps = 0;
  const RoutineHandle handle = host.StartRoutine(CountSteps(&steps));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(handle.IsAlive());
  test.Step();
  EXPECT_EQ(steps, 2);
  test.Step();
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(handle.IsAlive());
  // A finished routine leaves the running list as well as killing its handle.
  EXPECT_EQ(test.world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitSecondsResumesOnTheFirstFrameWhoseGameTimeHasPassed) {
  struct Case {
    float seconds;
    float timeScale;
    std::uint64_t frames;  // after the frame that started it, at 60 frames a second
  };
  // Frames are seconds * 60 / timeScale, with one frame as the least. Half a second at half speed
  // takes 0.5 * 60 / 0.5 = 60 frames, while 0.01 s is only 0.6 of a frame and still waits for the
  // next one.
  const Case cases[] = {
      {0.5f, 1, 30}, {0.25f, 1, 15}, {1, 1, 60}, {2, 1, 120},
      {3, 1, 180},   {0.01f, 1, 1},  {0, 1, 1},  {0.5f, 0.5f, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at time scale " << c.timeScale);
    test.world.clock().timeScale = c.timeScale;
    // Shifts the start of each wait, so the count is shown to run from the starting frame and not
    // from time zero.
    test.Step(7);
    const std::uint64_t started = clock.frameCount;
    Frame resumed;
    host.StartRoutine(NoteResumeFrame(WaitSeconds{c.seconds}, &clock, &resumed));
    ASSERT_TRUE(test.StepUntil([&] { return resumed.has_value(); }, 400));
    EXPECT_EQ(*resumed - started, c.frames);
  }
}

// A wait started inside a frame, before that frame's routines are resumed, still waits for a
// later frame: a zero wait or a NextFrame begun in a Start or an Update never resumes in the
// frame that began it.
TEST_F(RoutineTest, AWaitStartedInsideAFrameResumesOnTheNextFrameNeverTheSameOne) {
  struct Case {
    const char* what;
    std::function<Routine(const engine::Clock*, Frame*)> routine;
  };
  const Case cases[] = {
      {"WaitSeconds{0}",
       [](const engine::Clock* c, Frame* f) { return NoteResumeFrame(WaitSeconds{0}, c, f); }},
      {"WaitRealtime{0}",
       [](const engine::Clock* c, Frame* f) { return NoteResumeFrame(WaitRealtime{0}, c, f); }},
      {"NextFrame",
       [](const engine::Clock* c, Frame* f) { return NoteResumeFrame(NextFrame{}, c, f); }},
  };
  for (const Case& c : cases) {
    for (bool inStart : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (inStart ? " from a Start" : " from an Update"));
      Recorder& starter =
          test.world.CreateObject("starter").AddComponent<Recorder>(journal, "starter");
      Frame started, resumed;
      Recorder::Hook start = [&](Recorder& self) {
        self.onStart = self.onUpdate = nullptr;
        started = clock.frameCount;
        self.StartRoutine(c.routine(&clock, &resumed));
      };
      (inStart ? starter.onStart : starter.onUpdate) = start;
      test.Step();
      ASSERT_TRUE(started.has_value());
      EXPECT_FALSE(resumed.has_value()) << "resumed in the frame that began the wait";
      test.Step();
      // Compared as optionals, so a routine that never resumed fails the check instead of having
      // an empty value read.
      EXPECT_EQ(resumed, Frame(*started + 1));
    }
  }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealtimeWaits) {
  test.Step();
  const std::uint64_t started = clock.frameCount;
  test.world.clock().timeScale = 0;
  Frame gameWait, realWait;
  host.StartRoutine(NoteResumeFrame(WaitSeconds{0.5f}, &clock, &gameWait));
  host.StartRoutine(NoteResumeFrame(WaitRealtime{0.5f}, &clock, &realWait));
  // Half a second of real time is 30 frames, well inside these 600, while game time stands still
  // throughout.
  test.Step(600);
  EXPECT_EQ(realWait, Frame(started + 30));
  EXPECT_FALSE(gameWait.has_value());

  test.world.clock().timeScale = 1;
  test.Step(30);
  // The 600 frozen frames count for nothing and the wait then needs its full 30: 600 + 30 = 630.
  EXPECT_EQ(gameWait, Frame(started + 630));
}

TEST_F(RoutineTest, StopEndsAWaitingRoutineAtOnceAndAStaleHandleStopsNothing) {
  int resumes = 0;
  bool released = false;
  RoutineHandle handle = host.StartRoutine(CountFramesForever(&resumes, &released));
  test.Step(2);
  ASSERT_EQ(resumes, 2);

  handle.Stop();
  EXPECT_TRUE(released) << "the frame goes inside Stop";
  EXPECT_FALSE(handle.IsAlive());
  test.Step(3);
  EXPECT_EQ(resumes, 2);

  int laterResumes = 0;
  bool laterReleased = false;
  RoutineHandle later = host.StartRoutine(CountFramesForever(&laterResumes, &laterReleased));
  handle.Stop();
  EXPECT_TRUE(later.IsAlive()) << "the old handle may name the same slot";
  test.Step();
  EXPECT_EQ(laterResumes, 1);
  RoutineHandle().Stop();
  // Ends the endless routine while laterReleased still exists, since its guard writes to that
  // local when the frame goes.
  later.Stop();
  EXPECT_TRUE(laterReleased);
}

TEST_F(RoutineTest, ARoutineEndsWithItsOwnerAndIsNeverResumedAgain) {
  enum class Way { DestroyInItsUpdate, DestroyBetweenFrames, DestroyNow };
  for (Way way : {Way::DestroyInItsUpdate, Way::DestroyBetweenFrames, Way::DestroyNow}) {
    SCOPED_TRACE(static_cast<int>(way));
    engine::GameObject& doomed = test.world.CreateObject("doomed");
    Recorder& recorder = doomed.AddComponent<Recorder>(journal, "doomed");
    int resumes = 0;
    bool released = false;
    recorder.StartRoutine(CountFramesForever(&resumes, &released));
    test.Step(2);
    ASSERT_EQ(resumes, 2);

    switch (way) {
      case Way::DestroyInItsUpdate:
        // Updates run before routines in a frame, so the routine is due later in this same frame
        // and must be passed over; resumes stays at 2.
        recorder.onUpdate = [&](Recorder& self) { test.world.Destroy(self.gameObject()); };
        break;
      case Way::DestroyBetweenFrames:
        test.world.Destroy(doomed);
        EXPECT_FALSE(released) << "the frame waits for the flush";
        break;
      case Way::DestroyNow:
        test.world.DestroyNow(doomed);
        EXPECT_TRUE(released);
        break;
    }
    test.Step();
    EXPECT_TRUE(released);
    EXPECT_EQ(resumes, 2);
    test.Step(2);
    EXPECT_EQ(resumes, 2);
  }
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenThatOneEnds) {
  Frame innerEnded, outerResumed;
  host.StartRoutine(StartAndAwait(&host, &clock, &innerEnded, &outerResumed));
  // The inner wait of 0.25 s is 15 frames: nothing after 14, and on the 15th the inner routine
  // ends and the outer one goes on in the same frame.
  test.Step(14);
  EXPECT_FALSE(outerResumed.has_value());
  test.Step();
  ASSERT_TRUE(innerEnded.has_value());
  EXPECT_EQ(outerResumed, innerEnded);

  // Awaiting a stopped routine, or one that already ended, goes on.
  int resumes = 0;
  bool released = false;
  RoutineHandle endless = host.StartRoutine(CountFramesForever(&resumes, &released));
  Frame afterStop;
  host.StartRoutine(AwaitThenNote(endless, &clock, &afterStop));
  test.Step(3);
  EXPECT_FALSE(afterStop.has_value());
  endless.Stop();
  test.Step();
  // The waiter is resumed by the step and not inside Stop, or it would have noted the frame
  // before.
  EXPECT_EQ(afterStop, Frame(clock.frameCount));

  Frame afterEnded;
  host.StartRoutine(AwaitThenNote(endless, &clock, &afterEnded));
  EXPECT_EQ(afterEnded, Frame(clock.frameCount)) << "no wait for what has ended";
}

TEST_F(RoutineTest, ARoutineThatStopsItselfMidStepFinishesThatStepAndGoes) {
  int resumes = 0;
  bool released = false;
  RoutineHandle self;
  // The handle is assigned only after the first step has run, which is why the routine waits a
  // frame before using it.
  self = host.StartRoutine(StopItselfOnResume(&self, &resumes, &released));
  test.Step();
  EXPECT_EQ(resumes, 1);
  EXPECT_TRUE(released);
  EXPECT_FALSE(self.IsAlive());
  test.Step(2);
  EXPECT_EQ(resumes, 1);
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectMidStepIsSafe) {
  for (bool now : {false, true}) {
    SCOPED_TRACE(now ? "DestroyNow" : "Destroy");
    engine::GameObject& doomed = test.world.CreateObject("doomed");
    engine::Component& component = doomed.AddComponent<engine::Component>();
    int resumes = 0;
    bool released = false;
    auto destroy = [this, &doomed, now] {
      if (now) {
        test.world.DestroyNow(doomed);
      } else {
        test.world.Destroy(doomed);
      }
    };
    component.StartRoutine(DestroyItsObjectOnResume(destroy, &resumes, &released));
    test.Step();
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(released);
    // Holds for both ways: a plain Destroy has been flushed by the end of the step.
    EXPECT_EQ(test.world.Find("doomed"), nullptr);
    test.Step(2);
    EXPECT_EQ(resumes, 1);
  }
}

TEST_F(RoutineTest, InvokeCallsOnceAfterTheDelayUnlessItsComponentGoesFirst) {
  test.Step(3);
  int calls = 0;
  host.Invoke(0.5f, [&] { ++calls; });
  // The delay is 30 frames, so the call is checked on either side of its due frame.
  test.Step(29);
  EXPECT_EQ(calls, 0);
  test.Step();
  EXPECT_EQ(calls, 1);
  test.Step(60);
  EXPECT_EQ(calls, 1);

  enum class Way { DestroyedEarly, DestroyedOnTheDueFrame };
  for (Way way : {Way::DestroyedEarly, Way::DestroyedOnTheDueFrame}) {
    SCOPED_TRACE(static_cast<int>(way));
    engine::GameObject& doomed = test.world.CreateObject("doomed");
    Recorder& recorder = doomed.AddComponent<Recorder>(journal, "doomed");
    int doomedCalls = 0;
    recorder.Invoke(0.5f, [&] { ++doomedCalls; });
    if (way == Way::DestroyedEarly) {
      test.Step(10);
      test.world.Destroy(doomed);
    } else {
      // Stops one frame short; on the 30th the Update below destroys the object in the very frame
      // the call is due, and the call must still not come.
      test.Step(29);
      recorder.onUpdate = [&](Recorder& self) { test.world.Destroy(self.gameObject()); };
    }
    test.Step(60);
    EXPECT_EQ(doomedCalls, 0);
  }
}

}  // namespace
