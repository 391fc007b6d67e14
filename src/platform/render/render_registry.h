// The components a frame draws, registered while they are awake so the draw list never walks
// the whole scene.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class SpriteRenderer;
class SpriteMask;
class UIElement;

template <class T>
class Registered {
 public:
  void Add(T* item) { items_.push_back(item); }
  void Remove(T* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

struct RenderRegistry {
  Registered<SpriteRenderer> sprites;
  Registered<SpriteMask> masks;
  Registered<UIElement> ui;
};

}  // namespace engine
