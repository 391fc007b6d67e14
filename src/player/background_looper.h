// The endless water: copies of one background tile cover whatever the main camera sees, added
// next to visible ones and put aside once they leave the view, to be laid again where the view
// goes next, so a long run's climb clones no new tiles once it has a few spare.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace rabbit {

class BackgroundLooper : public engine::Component {
 public:
  // A neighbour this close (world units) to a tile already in the pool is that tile.
  static constexpr float sameTileDistance = 0.01f;

  engine::ObjectTemplate spriteTemplate;

  void Awake() override;
  void Update() override;

  float spriteWidth() const { return spriteWidth_; }
  float spriteHeight() const { return spriteHeight_; }
  const std::vector<engine::Ref<engine::GameObject>>& spritePool() const { return spritePool_; }

 private:
  // True when a tile was added.
  bool AddTile(float x, float y);
  // A spare tile moved to (x, y), or a new one.
  engine::GameObject& PlaceTile(float x, float y);
  bool Overlaps(const engine::GameObject& tile, float left, float right, float bottom,
                float top) const;
  bool AnyTileInView(float left, float right, float bottom, float top) const;

  float spriteWidth_ = 0;
  float spriteHeight_ = 0;
  std::vector<engine::Ref<engine::GameObject>> spritePool_;
  std::vector<engine::Ref<engine::GameObject>> spareTiles_;  // inactive, out of view
};

}  // namespace rabbit
