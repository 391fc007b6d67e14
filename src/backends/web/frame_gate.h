// Keeps the game at its target frame rate on displays that call animation frames faster (a
// 120 Hz phone calls twice per game frame): the calls in between are let go. A display at the
// target rate runs every call however its timing jitters.
#pragma once

namespace engine::web {

class FrameGate {
 public:
  // Whether the animation frame at `nowMs` runs a game frame; 0 for no target.
  bool Due(double nowMs, int targetFrameRate) {
    if (targetFrameRate <= 0) return true;
    const double period = 1000.0 / targetFrameRate;
    // A quarter of a frame early still counts: calls at the target rate never drop a frame.
    if (dueMs_ > 0 && nowMs + period * 0.25 < dueMs_) return false;
    // A page that fell more than a frame behind starts again from now instead of rushing.
    dueMs_ = dueMs_ + period < nowMs ? nowMs + period : dueMs_ + period;
    return true;
  }

 private:
  double dueMs_ = 0;
};

}  // namespace engine::web
