// The bot that plays for tools, tests and benchmarks: once the rabbit may move and has landed,
// it swipes toward the next cell of the road, and on one chosen level it steps into the water.
#pragma once

#include "platform/input/input.h"

namespace rabbit {

class Autoplay {
 public:
  // failAtLevel 0 plays for ever.
  explicit Autoplay(int failAtLevel = 0) : failAtLevel_(failAtLevel) {}

  // Adds this frame's swipe, if any, to `input` (after the backend has filled it).
  void Feed(engine::Input& input);

 private:
  int failAtLevel_;
};

}  // namespace rabbit
