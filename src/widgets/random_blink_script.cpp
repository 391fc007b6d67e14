/*
 * Waits a random time, then enables the sprite's animator, which therefore has to start disabled
 * for the wait to show.
 */
#include "widgets/random_blink_script.h"

#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/sprite_renderer.h"

namespace rabbit {

void RandomBlinkScript::Start() {
  animator =
      engine::Ref<engine::SpriteAnimator>(gameObject().GetComponent<engine::SpriteAnimator>());
  Invoke(engine::Random::Range(0.0f, kLongestWait), [this] { StartAnimator(); });
  // The renderer is optional: without one, only the start of the animation is randomised.
  if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) {
    sprite->sortingOrder = engine::Random::Range(0, 1000);
  }
}

void RandomBlinkScript::StartAnimator() {
  animator.With([](engine::SpriteAnimator& blink) { blink.SetEnabled(true); });
}

}  // namespace rabbit
