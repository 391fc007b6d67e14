// One land tile of the road: its decoration, its place and drawing order, and its rise, hide
// and removal animations.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace engine {
class SpriteRenderer;
class SpriteMask;
class TweenPlayer;
}  // namespace engine

namespace rabbit {

class LandController : public engine::Component {
 public:
  // Authored in the tile template.
  engine::Ref<engine::SpriteRenderer> spriteLand;
  engine::Ref<engine::SpriteRenderer> spriteWaterSplash;
  engine::Ref<engine::SpriteRenderer> spriteDecoration;
  engine::Ref<engine::TweenPlayer> tweenRise;
  engine::Ref<engine::TweenPlayer> tweenHide;
  engine::Ref<engine::SpriteMask> spriteMask;
  std::vector<std::string> landDecorations;

  void Init(engine::Vec3 position, int order);
  void SetOrder(int order);
  void Rise(bool isShow);
  void Show(bool isShow);
  void Destroy();

 private:
  engine::Routine DestroyRoutine();
};

}  // namespace rabbit
