// The components a frame draws, registered while they are awake so the draw list never walks
// the whole scene. The registry holds handles: one whose component is gone is skipped.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

class SpriteRenderer;
class SpriteMask;
class UIElement;

template <class T>
class Registered {
 public:
  void Add(T& item) { items_.push_back(Ref<T>(item)); }
  void Remove(T& item) {
    const Ref<T> handle(item);
    items_.erase(std::remove(items_.begin(), items_.end(), handle), items_.end());
  }
  // Calls `visit(item)` for every registered item still alive, in registration order.
  template <class Visit>
  void ForEachAlive(Visit&& visit) const {
    for (const Ref<T>& handle : items_) {
      if (T* item = handle.Get()) visit(*item);
    }
  }

 private:
  std::vector<Ref<T>> items_;
};

struct RenderRegistry {
  Registered<SpriteRenderer> sprites;
  Registered<SpriteMask> masks;
  Registered<UIElement> ui;
};

}  // namespace engine
