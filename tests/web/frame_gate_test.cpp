// The browser's frame gate: how many game frames a second of animation frames runs, for
// displays faster than, equal to and slower than the game's target, with jittery calls, and
// after the page stalled.
#include "backends/web/frame_gate.h"

#include <gtest/gtest.h>

namespace {

struct Display {
  const char* name;
  double hertz;
  double jitterMs;  // alternately early and late by this much
  int targetFrameRate;
  int expectedFrames;  // in one second of calls
};

int FramesInOneSecond(const Display& display) {
  engine::web::FrameGate gate;
  int frames = 0;
  const double period = 1000.0 / display.hertz;
  for (int call = 0; call < static_cast<int>(display.hertz); ++call) {
    const double jitter = call % 2 == 0 ? -display.jitterMs : display.jitterMs;
    if (gate.Due(call * period + (call == 0 ? 0 : jitter), display.targetFrameRate)) ++frames;
  }
  return frames;
}

TEST(FrameGateTest, KeepsToTheGamesFrameRate) {
  const Display displays[] = {
      {"60 Hz at a 60 target, steady", 60, 0, 60, 60},
      {"60 Hz at a 60 target, 3 ms of jitter", 60, 3, 60, 60},
      {"120 Hz at a 60 target", 120, 0, 60, 60},
      {"120 Hz at a 60 target, 1 ms of jitter", 120, 1, 60, 60},
      {"144 Hz at a 60 target", 144, 0, 60, 60},
      {"30 Hz (a slow phone) at a 60 target", 30, 0, 60, 30},
      {"120 Hz with no target", 120, 0, 0, 120},
  };
  for (const Display& display : displays) {
    const int frames = FramesInOneSecond(display);
    EXPECT_NEAR(frames, display.expectedFrames, 1) << display.name;
  }
}

// A page that stalls (a tab in the background, a long garbage collection) starts again from the
// first call after the stall: the game frames it missed are gone, never run in a rush, so the
// second after the stall runs at the target rate like any other.
TEST(FrameGateTest, AfterAStallStartsAgainFromNowInsteadOfRunningTheMissedFrames) {
  struct Stall {
    double hertz;
    double stallMs;
  };
  const Stall stalls[] = {{120, 500}, {120, 100}, {120, 3000}, {144, 500}, {60, 500}};
  for (const Stall& stall : stalls) {
    SCOPED_TRACE(testing::Message() << stall.stallMs << " ms stall at " << stall.hertz << " Hz");
    engine::web::FrameGate gate;
    const double period = 1000.0 / stall.hertz;
    const int callsPerSecond = static_cast<int>(stall.hertz);
    for (int call = 0; call < callsPerSecond; ++call) gate.Due(call * period, 60);
    const double resumeMs = callsPerSecond * period + stall.stallMs;
    EXPECT_TRUE(gate.Due(resumeMs, 60)) << "the first call after the stall runs a frame";
    int frames = 1;
    for (int call = 1; call < callsPerSecond; ++call) {
      if (gate.Due(resumeMs + call * period, 60)) ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
  }
}

}  // namespace
