// The endless water: copies of one background tile cover whatever the main camera sees, laid
// where the view reaches bare sea and put aside once they leave it, to be laid again where the
// view goes next, so a long run's climb clones no new tiles once it has a few spare.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace rabbit {

class BackgroundLooper : public engine::Component {
 public:
  // A tile this close (world units) to a cell's place of the grid stands on that cell.
  static constexpr float sameTileDistance = 0.01f;
  // However far the camera is zoomed out, a frame never holds more tiles than this.
  static constexpr int maxTiles = 4096;

  engine::ObjectTemplate spriteTemplate;

  void Awake() override;
  // The camera has made this frame's move (its glide runs after every Update), so the view is
  // filled now, whole, however far the camera went since the last frame.
  void BeforeDraw() override;

  float spriteWidth() const { return spriteWidth_; }
  float spriteHeight() const { return spriteHeight_; }
  const std::vector<engine::Ref<engine::GameObject>>& spritePool() const { return spritePool_; }

 private:
  struct View {
    float left, right, bottom, top;
  };
  // A spare tile moved to (x, y), or a new one.
  engine::GameObject& PlaceTile(float x, float y);
  bool Overlaps(const engine::GameObject& tile, const View& view) const;
  void PutAsideTilesOutOf(const View& view);
  void FillBareCells(const View& view);

  float spriteWidth_ = 0;
  float spriteHeight_ = 0;
  std::vector<engine::Ref<engine::GameObject>> spritePool_;
  std::vector<engine::Ref<engine::GameObject>> spareTiles_;  // inactive, out of view
  // Which grid cells of the view already hold a tile; kept so a steady frame allocates nothing.
  std::vector<bool> covered_;
};

}  // namespace rabbit
