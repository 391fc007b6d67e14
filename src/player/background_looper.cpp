/*
 * Keeps a pool of tiles in step with the camera. Awake lays the first tile and takes the cell size
 * from its sprite; each BeforeDraw then works out the view, retires the tiles outside it and lays
 * one in every cell still bare, within a limit. Laid tiles are held in spritePool_, retired ones
 * wait inactive in spareTiles_.
 */
#include "player/background_looper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace rabbit {

using engine::GameObject;

void BackgroundLooper::Awake() {
  GameObject& first = world().Instantiate(spriteTemplate, {0, 0, 0}, engine::Quat{}, &gameObject());
  // With no sprite found the size stays 0, and BeforeDraw then does nothing, which also keeps the
  // divisions by it from ever running.
  if (auto* sprite = first.GetComponentInChildren<engine::SpriteRenderer>(true)) {
    const engine::Rect bounds = sprite->bounds();
    spriteWidth_ = bounds.width;
    spriteHeight_ = bounds.height;
  }
  spritePool_.push_back(engine::Ref<GameObject>(first));
}

GameObject& BackgroundLooper::PlaceTile(float x, float y) {
  while (!spareTiles_.empty()) {
    GameObject* spare = spareTiles_.back().Get();
    spareTiles_.pop_back();
    // The tile behind a handle may be gone by now; such a handle is dropped and the next spare
    // tried.
    if (!spare) continue;
    spare->transform().SetPosition({x, y, 0});
    spare->SetActive(true);
    return *spare;
  }
  return world().Instantiate(spriteTemplate, {x, y, 0}, engine::Quat{}, &gameObject());
}

// Strict comparisons, as in the cell range of FillBareCells: a tile that only touches the view's
// edge is out of it, so no tile is put aside and laid again in the same frame.
bool BackgroundLooper::Overlaps(const GameObject& tile, const View& view) const {
  const engine::Vec3 p = tile.transform().position();
  const float w2 = spriteWidth_ * 0.5f;
  const float h2 = spriteHeight_ * 0.5f;
  return p.x + w2 > view.left && p.x - w2 < view.right && p.y + h2 > view.bottom &&
         p.y - h2 < view.top;
}

void BackgroundLooper::PutAsideTilesOutOf(const View& view) {
  // The predicate also does the retiring: true takes the handle out of the pool, either because
  // its tile is gone or because it has just moved to the spares.
  auto kept = std::remove_if(spritePool_.begin(), spritePool_.end(),
                             [&](const engine::Ref<GameObject>& handle) {
                               GameObject* tile = handle.Get();
                               if (!tile) return true;
                               if (Overlaps(*tile, view)) return false;
                               tile->SetActive(false);
                               spareTiles_.push_back(handle);
                               return true;
                             });
  spritePool_.erase(kept, spritePool_.end());
}

void BackgroundLooper::FillBareCells(const View& view) {
  // Every tile stands on the grid of whole tile sizes from the first one at the origin; the
  // cells whose tile overlaps the view (edges strictly inside) are the ones to fill.
  const float w2 = spriteWidth_ * 0.5f;
  const float h2 = spriteHeight_ * 0.5f;
  // With tiles 10 wide and a view from -12 to 12, floor(-1.7) + 1 = -1 and ceil(1.7) - 1 = 1, so
  // columns -1 to 1. A view starting at exactly -5 gives floor(-1) + 1 = 0, leaving out the tile
  // that only touches it.
  const long firstColumn = static_cast<long>(std::floor((view.left - w2) / spriteWidth_)) + 1;
  const long lastColumn = static_cast<long>(std::ceil((view.right + w2) / spriteWidth_)) - 1;
  const long firstRow = static_cast<long>(std::floor((view.bottom - h2) / spriteHeight_)) + 1;
  const long lastRow = static_cast<long>(std::ceil((view.top + h2) / spriteHeight_)) - 1;
  const long columns = lastColumn - firstColumn + 1;
  const long rows = lastRow - firstRow + 1;
  // Past the limit no cell is filled at all, rather than some of them.
  if (columns <= 0 || rows <= 0 || columns * rows > maxTiles) return;

  covered_.assign(static_cast<std::size_t>(columns * rows), false);
  for (const auto& handle : spritePool_) {
    const GameObject* tile = handle.Get();
    if (!tile) continue;
    const engine::Vec3 p = tile->transform().position();
    // The nearest cell, then a check of the distance to it: at width 10, a tile at x = 20.004 is
    // on column 2, while one at 20.3 covers no cell.
    const long column = std::lround(p.x / spriteWidth_);
    const long row = std::lround(p.y / spriteHeight_);
    const bool onGrid =
        std::fabs(p.x - static_cast<float>(column) * spriteWidth_) < sameTileDistance &&
        std::fabs(p.y - static_cast<float>(row) * spriteHeight_) < sameTileDistance;
    if (!onGrid || column < firstColumn || column > lastColumn || row < firstRow || row > lastRow)
      continue;
    // Row by row from the view's lowest cell: with 3 columns starting at -1 and rows at 0, column
    // 0 of row 1 is entry 4.
    covered_[static_cast<std::size_t>((row - firstRow) * columns + (column - firstColumn))] = true;
  }
  for (long row = firstRow; row <= lastRow; ++row) {
    for (long column = firstColumn; column <= lastColumn; ++column) {
      if (covered_[static_cast<std::size_t>((row - firstRow) * columns + (column - firstColumn))])
        continue;
      spritePool_.push_back(engine::Ref<GameObject>(PlaceTile(
          static_cast<float>(column) * spriteWidth_, static_cast<float>(row) * spriteHeight_)));
    }
  }
}

void BackgroundLooper::BeforeDraw() {
  const engine::Camera* camera = world().mainCamera();
  if (!camera || spriteWidth_ <= 0 || spriteHeight_ <= 0) return;
  const engine::Vec3 eye = camera->transform().position();
  const float h = camera->orthographicSize;
  const float a = camera->aspect();
  // orthographicSize is half the view's height: 5 with an aspect of 2 sees 20 by 10 units around
  // the eye.
  const View view{eye.x - h * a, eye.x + h * a, eye.y - h, eye.y + h};
  // Retiring comes first, so the tiles just put aside can fill this frame's bare cells.
  PutAsideTilesOutOf(view);
  FillBareCells(view);
}

}  // namespace rabbit
