// The one buried carrot of the scene: moved under the road's end tile, where it sprouts, and
// parked again under the map once it is pulled.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TweenPlayer;
}  // namespace engine

namespace rabbit {

class CarrotUndergroundController : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> sprite;
  engine::Ref<engine::TweenPlayer> tweenRise;

  void Move(engine::GameObject& parent, int order, bool isEnabled);
  void SetOrder(int order);
};

}  // namespace rabbit
