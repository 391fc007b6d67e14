/*
 * Places a tile through Init, then lets its owner re-sort, raise, hide or remove it by running two
 * tweens, one for rising and one for sinking. Destroy returns at once; the tile's object lives on
 * until its routine has waited, so it can still be reached during that time.
 */
#include "map/land_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween_player.h"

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
  // The decoration sits one above its land and the mask spans one step either side: for order 6
  // that is 7, with the mask from 5 to 7.
  spriteDecoration.With([&](engine::SpriteRenderer& sprite) { sprite.sortingOrder = order + 1; });
  spriteMask.With([&](engine::SpriteMask& mask) {
    mask.frontSortingOrder = order + 1;
    mask.backSortingOrder = order - 1;
  });
}

void LandController::Rise(bool isShow) {
  // Forward is up here, the opposite sense of the hide tween, so true means visible in both Rise
  // and Show.
  tweenRise.With([&](engine::TweenPlayer& tween) { tween.Play(isShow); });
}

void LandController::Show(bool isShow) {
  // Played forward the tile sinks below its waterline; backward it comes up again.
  tweenHide.With([&](engine::TweenPlayer& tween) { tween.Play(!isShow); });
}

void LandController::Destroy() {
  StartRoutine(DestroyRoutine());
}

engine::Routine LandController::DestroyRoutine() {
  tweenHide.With([](engine::TweenPlayer& tween) { tween.PlayForward(); });
  // Timed by the rise animation, whatever the hide animation's length.
  const float wait = tweenRise.IsAlive() ? tweenRise.Get()->duration() : 0.0f;
  co_await engine::WaitSeconds{wait};
  world().Destroy(gameObject());
}

}  // namespace rabbit
