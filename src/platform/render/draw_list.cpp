#include "platform/render/draw_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/sprite_catalog.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"

namespace engine {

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
  world.renderables().masks.ForEachAlive([&owners](const SpriteMask& mask) {
    if (mask.isActiveAndEnabled()) owners.push_back({&mask.gameObject(), owners.size(), &mask});
  });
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
  world.renderables().sprites.ForEachAlive([](const SpriteRenderer& renderer) {
    if (!renderer.isActiveAndEnabled() || !renderer.info()) return;
    keyed.push_back({&renderer, renderer.gameObject().creationIndex(), keyed.size()});
  });
  // A total order, so a plain sort gives the same list as a stable one without the stable
  // sort's scratch buffer, which it would ask the heap for every frame.
  const auto before = [](const Keyed& a, const Keyed& b) {
    if (a.renderer->sortingLayer != b.renderer->sortingLayer) {
      return a.renderer->sortingLayer < b.renderer->sortingLayer;
    }
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    }
    if (a.creation != b.creation) return a.creation < b.creation;
    return a.registration < b.registration;
  };
  // Sprites mostly keep their order from frame to frame: the last frame's order is tried first,
  // and the sort runs only when it no longer holds. The order is total, so either way the list
  // is the same.
  static std::vector<std::size_t> lastOrder;
  static std::vector<Keyed> ordered;
  bool sorted = false;
  if (lastOrder.size() == keyed.size()) {
    ordered.clear();
    for (const std::size_t at : lastOrder) ordered.push_back(keyed[at]);
    sorted = std::is_sorted(ordered.begin(), ordered.end(), before);
    if (sorted) keyed.swap(ordered);
  }
  if (!sorted) {
    std::sort(keyed.begin(), keyed.end(), before);
    lastOrder.clear();
    for (const Keyed& entry : keyed) lastOrder.push_back(entry.registration);
  }
  for (const Keyed& entry : keyed) {
    const SpriteRenderer& renderer = *entry.renderer;
    const WorldPose& pose = renderer.transform().worldPose();
    DrawItem item;
    item.info = renderer.info();
    item.sprite = renderer.sprite();
    item.position = pose.position;
    item.size = {renderer.info()->size.x * pose.scale.x, renderer.info()->size.y * pose.scale.y};
    item.pivot = renderer.info()->pivot;
    item.angleZ = renderer.transform().worldAngleZ();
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
