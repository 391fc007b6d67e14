// A sprite mask: keeps the sprites of its own object and its children whose sorting order lies
// in (backSortingOrder, frontSortingOrder] visible only inside its rectangle, so a tile sinking
// below its waterline disappears under the water.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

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

}  // namespace engine
