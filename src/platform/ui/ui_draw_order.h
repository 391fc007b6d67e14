// The order the interface is drawn in: the hierarchy depth first, parents before children,
// siblings in child order, roots by their element's sorting order, then in creation order.
// Touches search it back to front.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace engine {

class GameObject;
class UIElement;
class World;

class UIDrawOrder {
 public:
  // The registered elements that are active and enabled, back to front. The buffers live on
  // between calls, so a frame that shows what the last one did allocates nothing.
  const std::vector<UIElement*>& Collect(World& world);
  // The front-most raycast target whose rectangle holds `position`, or null: what a finger
  // there touches, as the player sees it. Whatever it covers is out of that finger's reach.
  UIElement* TargetAt(World& world, Vec2 position);

 private:
  void Walk(const GameObject& object);

  std::vector<GameObject*> roots_;
  std::vector<UIElement*> elements_;
};

}  // namespace engine
