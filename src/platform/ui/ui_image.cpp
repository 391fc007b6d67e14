/*
 * Looks a picture up only when its name changes and keeps the result for drawing.
 */
#include "platform/ui/ui_image.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/sprite_catalog.h"

namespace engine {

void UIImage::SetSprite(std::string_view name) {
  if (name == sprite_) return;
  sprite_ = std::string(name);
  info_ = sprite_.empty() ? nullptr : world().spriteCatalog().Find(sprite_);
  // The missing count is asked for only after a failed lookup, and a nonzero answer keeps the
  // error from being logged.
  if (!sprite_.empty() && !info_ && !world().spriteCatalog().CountMissing(sprite_)) {
    Log::Error("UIImage: unknown sprite '" + sprite_ + "' on '" + gameObject().name() +
               "'; a plain rectangle is drawn");
  }
}

}  // namespace engine
