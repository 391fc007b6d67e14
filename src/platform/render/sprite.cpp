#include "platform/render/sprite.h"

#include <algorithm>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/sprite_catalog.h"

namespace engine {

void SpriteRenderer::Awake() {
  world().renderables().sprites.Add(this);
}
void SpriteRenderer::OnDestroy() {
  world().renderables().sprites.Remove(this);
}

void SpriteRenderer::SetSprite(std::string_view name) {
  if (name == sprite_) return;
  sprite_.assign(name.data(), name.size());  // reuses its buffer: animation frames change often
  info_ = sprite_.empty() ? nullptr : world().spriteCatalog().Find(sprite_);
  if (!sprite_.empty() && !info_) {
    Log::Error("SpriteRenderer: unknown sprite '" + sprite_ + "' on '" + gameObject().name() +
               "'; nothing is drawn");
  }
}

Rect SpriteRenderer::bounds() const {
  if (!info_) return {transform().position().x, transform().position().y, 0, 0};
  Vec3 scale = transform().lossyScale();
  Vec3 at = transform().position();
  float width = info_->size.x * std::abs(scale.x);
  float height = info_->size.y * std::abs(scale.y);
  return {at.x - width * info_->pivot.x, at.y - height * info_->pivot.y, width, height};
}

void SpriteMask::Awake() {
  world().renderables().masks.Add(this);
}
void SpriteMask::OnDestroy() {
  world().renderables().masks.Remove(this);
}

Rect SpriteMask::worldRect() const {
  Vec3 at = transform().position();
  return {at.x + localRect.x, at.y + localRect.y, localRect.width, localRect.height};
}

namespace {

// The frame's working masks by the object that holds them, so each sprite's search up its
// parents compares pointers instead of inspecting every component of every parent.
struct MaskOwner {
  const GameObject* owner;
  std::size_t registration;  // keeps an object's masks in the order they were added
  const SpriteMask* mask;
};

void CollectMaskOwners(const World& world, std::vector<MaskOwner>& owners) {
  owners.clear();
  for (const SpriteMask* mask : world.renderables().masks.items()) {
    if (mask->isActiveAndEnabled()) owners.push_back({&mask->gameObject(), owners.size(), mask});
  }
  std::sort(owners.begin(), owners.end(), [](const MaskOwner& a, const MaskOwner& b) {
    if (a.owner != b.owner) return std::less<const GameObject*>()(a.owner, b.owner);
    return a.registration < b.registration;
  });
}

// The nearest mask on the sprite's own object or a parent that covers the sprite's order.
const SpriteMask* MaskFor(const SpriteRenderer& renderer, const std::vector<MaskOwner>& owners) {
  if (owners.empty()) return nullptr;
  const auto byOwner = [](const MaskOwner& entry, const GameObject* object) {
    return std::less<const GameObject*>()(entry.owner, object);
  };
  for (const Transform* t = &renderer.transform(); t; t = t->parent()) {
    const GameObject* object = &t->gameObject();
    for (auto it = std::lower_bound(owners.begin(), owners.end(), object, byOwner);
         it != owners.end() && it->owner == object; ++it) {
      if (it->mask->Affects(renderer.sortingLayer, renderer.sortingOrder)) return it->mask;
    }
  }
  return nullptr;
}

}  // namespace

void BuildDrawList(World& world, std::vector<DrawItem>& out) {
  out.clear();
  struct Keyed {
    const SpriteRenderer* renderer;
    std::uint64_t creation;
    std::size_t registration;  // tells apart two renderers of one object
  };
  static std::vector<Keyed> keyed;  // kept between frames: no allocation per frame
  keyed.clear();
  static std::vector<MaskOwner> maskOwners;
  CollectMaskOwners(world, maskOwners);
  for (const SpriteRenderer* renderer : world.renderables().sprites.items()) {
    if (!renderer->isActiveAndEnabled() || !renderer->info() || renderer->IsDestroyed()) continue;
    keyed.push_back({renderer, renderer->gameObject().creationIndex(), keyed.size()});
  }
  // A total order, so a plain sort gives the same list as a stable one without the stable
  // sort's scratch buffer, which it would ask the heap for every frame.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.renderer->sortingLayer != b.renderer->sortingLayer) {
      return a.renderer->sortingLayer < b.renderer->sortingLayer;
    }
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    }
    if (a.creation != b.creation) return a.creation < b.creation;
    return a.registration < b.registration;
  });
  for (const Keyed& entry : keyed) {
    const SpriteRenderer& renderer = *entry.renderer;
    const WorldPose pose = renderer.transform().worldPose();
    DrawItem item;
    item.info = renderer.info();
    item.sprite = renderer.sprite();
    item.position = pose.position;
    item.size = {renderer.info()->size.x * pose.scale.x, renderer.info()->size.y * pose.scale.y};
    item.pivot = renderer.info()->pivot;
    item.angleZ = pose.rotation.AngleZ();
    item.color = renderer.color;
    item.sortingLayer = renderer.sortingLayer;
    item.sortingOrder = renderer.sortingOrder;
    if (const SpriteMask* mask = MaskFor(renderer, maskOwners)) {
      item.clipped = true;
      item.clip = mask->worldRect();
    }
    out.push_back(item);
  }
}

}  // namespace engine
