/*
 * Registers a sprite component for drawing while it is awake, and resolves its picture's name to a
 * catalog entry once, in SetSprite, so that bounds needs no lookup.
 */
#include "platform/render/sprite_renderer.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/sprite_catalog.h"

namespace engine {

void SpriteRenderer::Awake() {
  world().renderables().sprites.Add(*this);
}
void SpriteRenderer::OnDestroy() {
  world().renderables().sprites.Remove(*this);
}

void SpriteRenderer::SetSprite(std::string_view name) {
  // Also keeps an unknown name, set again every frame, from being looked up and logged each time.
  if (name == sprite_) return;
  sprite_.assign(name.data(), name.size());  // reuses its buffer: animation frames change often
  info_ = sprite_.empty() ? nullptr : world().spriteCatalog().Find(sprite_);
  if (!sprite_.empty() && !info_ && !world().spriteCatalog().CountMissing(sprite_)) {
    Log::Error("SpriteRenderer: unknown sprite '" + sprite_ + "' on '" + gameObject().name() +
               "'; nothing is drawn");
  }
}

Rect SpriteRenderer::bounds() const {
  if (!info_) return {transform().position().x, transform().position().y, 0, 0};
  Vec3 scale = transform().lossyScale();
  Vec3 at = transform().position();
  // A mirrored object has a negative scale, yet its width must stay positive: size 2 at scale -1.5
  // is 3 wide.
  float width = info_->size.x * std::abs(scale.x);
  float height = info_->size.y * std::abs(scale.y);
  return {at.x - width * info_->pivot.x, at.y - height * info_->pivot.y, width, height};
}

}  // namespace engine
