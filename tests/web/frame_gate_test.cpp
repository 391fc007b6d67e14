// The browser's frame gate: how many game frames a second of animation frames runs, for
// displays faster than, equal to and slower than the game's target, with jittery calls.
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

}  // namespace
