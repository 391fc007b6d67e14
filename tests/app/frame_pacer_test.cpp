// When the windowed loop sleeps to keep the game's frame rate, and when its next frame is due.
#include <chrono>

#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace {

using rabbit::FramePacer;
using std::chrono::milliseconds;

TEST(FramePacerTest, TheDisplaysSyncPacesTheLoopOnlyWhenItRunsAtTheTargetRate) {
  struct Case {
    int target, refresh;
    bool vsync, sleeps;
  };
  const Case cases[] = {
      {60, 60, true, false},  // the sync alone gives sixty frames a second
      {60, 120, true, true},  // a faster display would show twice as many
      {60, 60, false, true},  // no sync: nothing else would hold the loop back
      {60, 0, true, true},    // a display that does not say its rate
      {0, 60, false, false},  // no target: as fast as it goes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramePacer::NeedsSleep(c.target, c.refresh, c.vsync), c.sleeps)
        << c.target << " fps on " << c.refresh << " Hz, vsync " << c.vsync;
  }
}

TEST(FramePacerTest, FramesAreDueAtEvenStepsAndALoopFarBehindStartsAgainFromNow) {
  const FramePacer::Clock::time_point start{milliseconds(1000)};
  const milliseconds period(16);
  // A frame that took a little long still aims at the even beat.
  EXPECT_EQ(FramePacer::NextDue(start, start + milliseconds(20), period), start + period);
  // One that took more than two frames does not rush through the ones it missed.
  const auto late = start + milliseconds(40);
  EXPECT_EQ(FramePacer::NextDue(start, late, period), late + period);
}

}  // namespace
