#include "backends/web/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_catalog.h"
#include "platform/ui/ui_draw_list.h"

namespace engine::web {
namespace {

int WholePixels(float pixels) {
  return std::max(1, static_cast<int>(std::lround(pixels)));
}

float Round(float value) {
  return std::round(value);
}

// The corners of an upright rectangle, each edge rounded on its own so that sprites laid edge
// to edge (the sea's see-through tiles) neither overlap into a darker seam nor leave a gap.
QuadCorners Upright(float left, float bottom, float right, float top) {
  left = Round(left);
  bottom = Round(bottom);
  right = Round(right);
  top = Round(top);
  return {Vec2{left, bottom}, Vec2{right, bottom}, Vec2{right, top}, Vec2{left, top}};
}

Scissor ClipInPixels(const Rect& clip, const Camera& camera) {
  const Vec3 low = camera.WorldToScreenPoint({clip.xMin(), clip.yMin(), 0});
  const Vec3 high = camera.WorldToScreenPoint({clip.xMax(), clip.yMax(), 0});
  const int left = static_cast<int>(std::lround(low.x));
  const int bottom = static_cast<int>(std::lround(low.y));
  const int right = static_cast<int>(std::lround(high.x));
  const int top = static_cast<int>(std::lround(high.y));
  return {true, left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

}  // namespace

void FramePainter::Paint(World& world) {
  const ScreenInfo& screen = world.screen();
  const Camera* camera = world.mainCamera();
  quads_ = &layers_.Begin();
  if (camera) {
    BuildDrawList(world, drawList_);
    for (const DrawItem& item : drawList_) PaintSprite(item, *camera);
  }
  scenePicturesPending_ = textures_.picturesPending();
  BuildUIDrawList(world, uiDrawList_);
  for (const UIDrawItem& item : uiDrawList_) {
    if (item.kind == UIDrawItem::Kind::Text) {
      PaintText(item);
    } else {
      PaintImage(item);
    }
  }
  layers_.Draw(screen.width, screen.height, camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  quads_ = nullptr;
  picturesPending_ = textures_.picturesPending();
  textures_.EndFrame();
}

void FramePainter::PaintSprite(const DrawItem& item, const Camera& camera) {
  if (!item.info) return;
  const float pixelsPerUnit = camera.pixelsPerUnit();
  // Rasterised at the picture's own size on this screen, so a squashing hop reuses the texture.
  const SizedTexture texture =
      textures_.Picture(item.info->file, WholePixels(item.info->size.x * pixelsPerUnit),
                        WholePixels(item.info->size.y * pixelsPerUnit));
  if (!texture.id) return;
  Scissor scissor;
  if (item.clipped) {
    scissor = ClipInPixels(item.clip, camera);
    if (scissor.width == 0 || scissor.height == 0) return;
  }
  // A negative size mirrors the picture about its pivot: the corners swap sides with it.
  const float width = item.size.x * pixelsPerUnit;
  const float height = item.size.y * pixelsPerUnit;
  const Vec3 pivot = camera.WorldToScreenPoint(item.position);
  const float left = -item.pivot.x * width;
  const float right = (1 - item.pivot.x) * width;
  const float bottom = -item.pivot.y * height;
  const float top = (1 - item.pivot.y) * height;
  QuadCorners corners;
  if (item.angleZ == 0) {
    corners = Upright(pivot.x + left, pivot.y + bottom, pivot.x + right, pivot.y + top);
  } else {
    // The world turns anticlockwise with y up, as the screen does here.
    const float radians = item.angleZ * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Vec2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
      corners[i] = {pivot.x + local[i].x * c - local[i].y * s,
                    pivot.y + local[i].x * s + local[i].y * c};
    }
  }
  quads_->push_back({texture.id, corners, item.color, scissor});
}

void FramePainter::PaintImage(const UIDrawItem& item) {
  const Rect& rect = item.rect;
  if (rect.width <= 0 || rect.height <= 0) return;
  GLuint texture = batch_.white();
  if (item.sprite) {
    texture =
        textures_.Picture(item.sprite->file, WholePixels(rect.width), WholePixels(rect.height)).id;
    if (!texture) return;
  }
  quads_->push_back(
      {texture, Upright(rect.xMin(), rect.yMin(), rect.xMax(), rect.yMax()), item.color, {}});
}

void FramePainter::PaintText(const UIDrawItem& item) {
  if (!item.runs || item.runs->empty()) return;
  const Rect& rect = item.rect;
  const TextLine line = textures_.Text(item, rect.width, rect.height);
  if (!line.texture.id) return;
  // The box of the lines is aligned in the rectangle; the ink around it goes where it reaches.
  const auto width = static_cast<float>(line.boxWidth);
  const auto height = static_cast<float>(line.boxHeight);
  float x = rect.x;
  if (item.align == TextAlign::Center) x += (rect.width - width) * 0.5f;
  if (item.align == TextAlign::Right) x += rect.width - width;
  // y up: the top of the rectangle is its yMax.
  float y = rect.yMax() - height;
  if (item.verticalAlign == VerticalAlign::Middle) y = rect.y + (rect.height - height) * 0.5f;
  if (item.verticalAlign == VerticalAlign::Bottom) y = rect.y;
  // Whole pixels keep the glyphs sharp: the texture is copied, never resampled.
  const float left = Round(x) - static_cast<float>(line.left);
  const float top = Round(y) + height + static_cast<float>(line.above);
  const float right = left + static_cast<float>(line.texture.width);
  const float bottom = top - static_cast<float>(line.texture.height);
  quads_->push_back({line.texture.id,
                     {Vec2{left, bottom}, Vec2{right, bottom}, Vec2{right, top}, Vec2{left, top}},
                     item.color,
                     {}});
}

}  // namespace engine::web
