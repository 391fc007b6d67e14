/*
 * Lists the mask with its world from Awake to OnDestroy, and places its rectangle by position
 * alone, without rotation.
 */
#include "platform/render/sprite_mask.h"

#include "platform/core/world.h"

namespace engine {

void SpriteMask::Awake() {
  world().renderables().masks.Add(*this);
}
void SpriteMask::OnDestroy() {
  world().renderables().masks.Remove(*this);
}

Rect SpriteMask::worldRect() const {
  Vec3 at = transform().position();
  return {at.x + localRect.x, at.y + localRect.y, localRect.width, localRect.height};
}

}  // namespace engine
