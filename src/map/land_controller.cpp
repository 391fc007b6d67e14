#include "map/land_controller.h"

#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/tween_player.h"
#include "platform/world.h"

namespace rabbit {

void LandController::Init(engine::Vec3 position, int order) {
  if (!landDecorations.empty()) {
    const int r = engine::Random::Range(0, static_cast<int>(landDecorations.size()));
    spriteDecoration.With(
        [&](engine::SpriteRenderer& sprite) { sprite.SetSprite(landDecorations[r]); });
  }
  transform().SetPosition(position);
  SetOrder(order);
  tweenRise.With([](engine::TweenPlayer& tween) { tween.PlayForward(); });
}

void LandController::SetOrder(int order) {
  spriteLand.With([&](engine::SpriteRenderer& sprite) { sprite.sortingOrder = order; });
  spriteWaterSplash.With([&](engine::SpriteRenderer& sprite) { sprite.sortingOrder = order; });
  spriteDecoration.With([&](engine::SpriteRenderer& sprite) { sprite.sortingOrder = order + 1; });
  spriteMask.With([&](engine::SpriteMask& mask) {
    mask.frontSortingOrder = order + 1;
    mask.backSortingOrder = order - 1;
  });
}

void LandController::Rise(bool isShow) {
  tweenRise.With([&](engine::TweenPlayer& tween) { tween.Play(isShow); });
}

void LandController::Show(bool isShow) {
  // Played forward the tile sinks below its waterline; backward it comes up again.
  tweenHide.With([&](engine::TweenPlayer& tween) { tween.Play(!isShow); });
}

void LandController::Destroy() {
  StartRoutine(_Destroy());
}

engine::Routine LandController::_Destroy() {
  tweenHide.With([](engine::TweenPlayer& tween) { tween.PlayForward(); });
  // Timed by the rise animation, whatever the hide animation's length.
  const float wait = tweenRise.IsAlive() ? tweenRise.Get()->duration() : 0.0f;
  co_await engine::WaitSeconds{wait};
  world().Destroy(gameObject());
}

}  // namespace rabbit
