// Decides, frame by frame, how much of the frame is drawn from a kept layer: once enough of
// its quads have held still (the home screen's pile at rest, its covers and buttons), they are
// drawn once into a texture the size of the frame and copied from there in one quad, until one
// of them changes (a carrot wakes).
#pragma once

#include <cstddef>

namespace engine::web {

class LayerPlan {
 public:
  struct Step {
    std::size_t keep = 0;  // draw the quads that held still into the layer now; 0: leave it be
    std::size_t use = 0;   // how many of the frame's quads the layer stands for
  };

  // `still` is how many of this frame's quads may stand in the layer.
  Step Next(std::size_t still) {
    if (kept_ > still) kept_ = 0;
    if (still == steadyCount_) {
      ++steadyFrames_;
    } else {
      steadyCount_ = still;
      steadyFrames_ = 1;
    }
    Step step;
    if (steadyFrames_ >= kSteadyFrames && still >= kept_ + kWorthKeeping) {
      kept_ = still;
      step.keep = still;
    }
    step.use = kept_;
    return step;
  }
  // The layer could not be drawn, or no longer holds what the frame draws: nothing is kept.
  void Forget() { kept_ = 0; }
  std::size_t kept() const { return kept_; }

 private:
  // Drawn once the same quads have held still this many frames in a row: sooner, and carrots
  // coming to rest one by one would have the layer drawn anew for each.
  static constexpr int kSteadyFrames = 3;
  // The layer is one more quad of the frame's size to copy: a few quads are cheaper drawn, and
  // a layer grows only by enough to be worth drawing it anew.
  static constexpr std::size_t kWorthKeeping = 8;

  std::size_t kept_ = 0;
  std::size_t steadyCount_ = 0;
  int steadyFrames_ = 0;
};

}  // namespace engine::web
