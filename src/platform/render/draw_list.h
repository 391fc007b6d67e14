// The sorted list of sprites a backend draws for a frame, each with the mask that clips it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class World;
struct SpriteInfo;

struct DrawItem {
  const SpriteInfo* info = nullptr;
  std::string_view sprite;
  Vec3 position;  // world position of the pivot
  Vec2 size;      // world units, scale applied
  Vec2 pivot;
  float angleZ = 0;  // degrees
  Color color;
  int sortingLayer = 0;
  int sortingOrder = 0;
  bool clipped = false;
  Rect clip;  // world units; only drawn inside it when clipped
};

// Active sprites, back to front: by sorting layer, then order, ties by creation.
void BuildDrawList(World& world, std::vector<DrawItem>& out);

}  // namespace engine
