/*
 * Finds the roots of the registered elements, sorts them and walks each tree, so the list runs
 * back to front. The hit test rebuilds that list and reads it from the end, which keeps touches in
 * step with the drawing. The list returned is the object's own buffer, overwritten by its next
 * call.
 */
#include "platform/ui/ui_draw_order.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_element.h"

namespace engine {

namespace {

// A root without an element of its own sorts as 0, whatever its children's sortingOrder says.
int RootSortingOrder(const GameObject& root) {
  const auto* element = root.GetComponent<UIElement>();
  return element ? element->sortingOrder : 0;
}

// The high edges are excluded: of two rectangles spanning x 0 to 100 and 100 to 200, only the
// second holds x = 100.
bool Contains(const Rect& rect, Vec2 point) {
  return point.x >= rect.xMin() && point.x < rect.xMax() && point.y >= rect.yMin() &&
         point.y < rect.yMax();
}

}  // namespace

const std::vector<UIElement*>& UIDrawOrder::Collect(World& world) {
  roots_.clear();
  world.renderables().ui.ForEachAlive([this](UIElement& element) {
    Transform* top = &element.transform();
    while (top->parent()) top = top->parent();
    if (roots_.empty() || roots_.back() != &top->gameObject()) roots_.push_back(&top->gameObject());
  });
  std::sort(roots_.begin(), roots_.end(), [](const GameObject* a, const GameObject* b) {
    const int orderA = RootSortingOrder(*a);
    const int orderB = RootSortingOrder(*b);
    if (orderA != orderB) return orderA < orderB;
    return a->creationIndex() < b->creationIndex();
  });
  // Drops neighbours only, so it needs the sort above to have brought repeats of a root together.
  roots_.erase(std::unique(roots_.begin(), roots_.end()), roots_.end());

  elements_.clear();
  for (const GameObject* root : roots_) Walk(*root);
  return elements_;
}

UIElement* UIDrawOrder::TargetAt(World& world, Vec2 position) {
  const std::vector<UIElement*>& elements = Collect(world);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    UIElement* element = *it;
    if (element->raycastTarget && Contains(element->screenRect(), position)) return element;
  }
  return nullptr;
}

void UIDrawOrder::Walk(const GameObject& object) {
  // An inactive object hides its whole subtree, while a disabled element below is skipped alone
  // and its children are still walked.
  if (!object.activeSelf() || object.IsDestroyed()) return;
  for (const auto& component : object.components()) {
    auto* element = dynamic_cast<UIElement*>(component.get());
    if (element && element->isActiveAndEnabled()) elements_.push_back(element);
  }
  for (const Transform* child : object.transform().children()) Walk(child->gameObject());
}

}  // namespace engine
