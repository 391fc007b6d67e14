#include "map/carrot_underground_controller.h"

#include "platform/core/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween_player.h"

namespace rabbit {

void CarrotUndergroundController::Move(engine::GameObject& parent, int order, bool isEnabled) {
  transform().SetParent(&parent.transform(), true);
  transform().SetLocalPosition({0, 0, 0});
  // Two above the tile: over its grass, under the row in front of it.
  sprite.With([&](engine::SpriteRenderer& renderer) { renderer.sortingOrder = order + 2; });
  gameObject().SetActive(isEnabled);
  if (isEnabled) {
    tweenRise.With([](engine::TweenPlayer& tween) {
      tween.SetNormalizedTime(0);
      tween.PlayForward();
    });
  }
}

void CarrotUndergroundController::SetOrder(int order) {
  sprite.With([&](engine::SpriteRenderer& renderer) { renderer.sortingOrder = order; });
}

}  // namespace rabbit
