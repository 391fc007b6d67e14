// Sprite renderers and sprite masks as data, and the sorted draw list a backend renders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

struct SpriteInfo;

class SpriteRenderer : public Component {
 public:
  Color color{1, 1, 1, 1};
  int sortingLayer = 0;
  int sortingOrder = 0;

  void Awake() override;
  void OnDestroy() override;

  // Shows the named picture of the sprite catalog; an empty name shows nothing. An unknown
  // name logs one line and shows nothing.
  void SetSprite(std::string_view name);
  const std::string& sprite() const { return sprite_; }
  const SpriteInfo* info() const { return info_; }

  // The picture's axis-aligned world rectangle at the object's position and scale.
  Rect bounds() const;

 private:
  std::string sprite_;
  const SpriteInfo* info_ = nullptr;
};

// Keeps the sprites of its own object and its children whose sorting order lies in
// (backSortingOrder, frontSortingOrder] visible only inside its rectangle: a tile sinking
// below its waterline disappears under the water.
class SpriteMask : public Component {
 public:
  Rect localRect{-0.5f, -0.5f, 1, 1};  // relative to the object's position, unscaled
  int sortingLayer = 0;
  int frontSortingOrder = 0;
  int backSortingOrder = -1;

  void Awake() override;
  void OnDestroy() override;

  bool Affects(int layer, int order) const {
    return layer == sortingLayer && order > backSortingOrder && order <= frontSortingOrder;
  }
  Rect worldRect() const;
};

struct DrawItem {
  const SpriteInfo* info = nullptr;
  std::string_view sprite;
  Vec3 position;  // world position of the pivot
  Vec2 size;      // world units, scale applied
  Vec2 pivot;
  float angleZ = 0;  // degrees
  Color color;
  int sortingLayer = 0;
  int sortingOrder = 0;
  bool clipped = false;
  Rect clip;  // world units; only drawn inside it when clipped
};

// Active sprites, back to front: by sorting layer, then order, ties by creation.
void BuildDrawList(World& world, std::vector<DrawItem>& out);

}  // namespace engine
