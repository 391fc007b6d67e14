// Starts a sprite's blink (or twinkle) animation after a random wait, and gives the sprite a
// random place in the drawing order, so many of them never blink in step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class SpriteAnimator;
}

namespace rabbit {

class RandomBlinkScript : public engine::Component {
 public:
  static constexpr float kLongestWait = 18;  // game seconds

  engine::Ref<engine::SpriteAnimator> animator;

  void Start() override;
  void StartAnimator();
};

}  // namespace rabbit
