// The order the interface is drawn in: the hierarchy depth first, parents before children,
// siblings in child order, roots by their element's sorting order, then in creation order.
// Touches search it back to front.
#pragma once

#include <vector>

namespace engine {

class GameObject;
class UIElement;
class World;

class UIDrawOrder {
 public:
  // The registered elements that are active and enabled, back to front. The buffers live on
  // between calls, so a frame that shows what the last one did allocates nothing.
  const std::vector<UIElement*>& Collect(World& world);

 private:
  void Walk(const GameObject& object);

  std::vector<GameObject*> roots_;
  std::vector<UIElement*> elements_;
};

}  // namespace engine
