// A sprite renderer: the picture an object shows, its tint and its place in the drawing order.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace engine
