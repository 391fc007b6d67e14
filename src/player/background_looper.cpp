#include "player/background_looper.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace rabbit {

using engine::GameObject;

void BackgroundLooper::Awake() {
  GameObject& first = world().Instantiate(spriteTemplate, {0, 0, 0}, engine::Quat{}, &gameObject());
  if (auto* sprite = first.GetComponentInChildren<engine::SpriteRenderer>(true)) {
    const engine::Rect bounds = sprite->bounds();
    spriteWidth_ = bounds.width;
    spriteHeight_ = bounds.height;
  }
  spritePool_.push_back(engine::Ref<GameObject>(first));
}

bool BackgroundLooper::AddTile(float x, float y) {
  for (const auto& tile : spritePool_) {
    const GameObject* object = tile.Get();
    if (!object) continue;
    const engine::Vec3 at = object->transform().position();
    const float dx = at.x - x;
    const float dy = at.y - y;
    if (dx * dx + dy * dy < sameTileDistance * sameTileDistance) return false;
  }
  spritePool_.push_back(engine::Ref<GameObject>(PlaceTile(x, y)));
  return true;
}

GameObject& BackgroundLooper::PlaceTile(float x, float y) {
  while (!spareTiles_.empty()) {
    GameObject* spare = spareTiles_.back().Get();
    spareTiles_.pop_back();
    if (!spare) continue;
    spare->transform().SetPosition({x, y, 0});
    spare->SetActive(true);
    return *spare;
  }
  return world().Instantiate(spriteTemplate, {x, y, 0}, engine::Quat{}, &gameObject());
}

bool BackgroundLooper::Overlaps(const GameObject& tile, float left, float right, float bottom,
                                float top) const {
  const engine::Vec3 p = tile.transform().position();
  const float w2 = spriteWidth_ * 0.5f;
  const float h2 = spriteHeight_ * 0.5f;
  return p.x + w2 > left && p.x - w2 < right && p.y + h2 > bottom && p.y - h2 < top;
}

bool BackgroundLooper::AnyTileInView(float left, float right, float bottom, float top) const {
  for (const auto& tile : spritePool_) {
    const GameObject* object = tile.Get();
    if (object && Overlaps(*object, left, right, bottom, top)) return true;
  }
  return false;
}

void BackgroundLooper::Update() {
  const engine::Camera* camera = world().mainCamera();
  if (!camera || spriteWidth_ <= 0 || spriteHeight_ <= 0) return;
  const engine::Vec3 eye = camera->transform().position();
  const float h = camera->orthographicSize;
  const float a = camera->aspect();
  const float left = eye.x - h * a;
  const float right = eye.x + h * a;
  const float bottom = eye.y - h;
  const float top = eye.y + h;
  const float w2 = spriteWidth_ * 0.5f;
  const float h2 = spriteHeight_ * 0.5f;

  // A long road's camera can glide past every tile before the water has caught up; tiles are
  // only ever added next to visible ones, so without a new first tile under the camera the sea
  // would be gone for the rest of the run. It goes first in the pool, so it grows first.
  if (!AnyTileInView(left, right, bottom, top)) {
    const float x = std::round(eye.x / spriteWidth_) * spriteWidth_;
    const float y = std::round(eye.y / spriteHeight_) * spriteHeight_;
    spritePool_.insert(spritePool_.begin(), engine::Ref<GameObject>(PlaceTile(x, y)));
    return;
  }

  // At most one change per frame: one tile removed, or the missing neighbours of one tile
  // added. The background catches up with the view over a few frames.
  for (std::size_t i = 0; i < spritePool_.size(); ++i) {
    GameObject* tile = spritePool_[i].Get();
    if (!tile) {
      spritePool_.erase(spritePool_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    const engine::Vec3 p = tile->transform().position();
    if (!Overlaps(*tile, left, right, bottom, top)) {
      spritePool_.erase(spritePool_.begin() + static_cast<std::ptrdiff_t>(i));
      tile->SetActive(false);
      spareTiles_.push_back(engine::Ref<GameObject>(*tile));
      return;
    }
    bool added = false;
    if (p.x - w2 > left) added |= AddTile(p.x - spriteWidth_, p.y);
    if (p.x + w2 < right) added |= AddTile(p.x + spriteWidth_, p.y);
    if (p.y - h2 > bottom) added |= AddTile(p.x, p.y - spriteHeight_);
    if (p.y + h2 < top) added |= AddTile(p.x, p.y + spriteHeight_);
    if (added) return;
  }
}

}  // namespace rabbit
