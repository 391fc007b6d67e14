// A picture of the interface, or a plain tinted rectangle: panels, button faces, icons.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/ui_element.h"

namespace engine {

struct SpriteInfo;

class UIImage : public UIElement {
 public:
  // Shows the named picture of the sprite catalog, tinted by `color`; an empty name shows a
  // plain rectangle. An unknown name logs one line and shows the plain rectangle.
  void SetSprite(std::string_view name);
  const std::string& sprite() const { return sprite_; }
  // Null while a plain rectangle is shown.
  const SpriteInfo* info() const { return info_; }

 private:
  std::string sprite_;
  const SpriteInfo* info_ = nullptr;
};

}  // namespace engine
