#include "backends/sdl/sprite_painter.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/color_bytes.h"
#include "backends/sdl/scaled_copy.h"
#include "platform/render/sprite_catalog.h"

namespace engine::sdl {
namespace {

// Sizes this close above a whole number of pixels count as that number: float noise.
constexpr float kSubPixel = 1.0f / 64;

// Rounded up: a picture's edges are snapped to device pixels one by one, so it may cover a
// pixel more than its size rounds to, and a texture one pixel short would leave a seam in the
// sea wherever that happens.
int WholePixels(float pixels) {
  return std::max(1, static_cast<int>(std::ceil(pixels - kSubPixel)));
}

// The mask's world rectangle in frame pixels (y down); empty when nothing of it is on screen.
SDL_Rect ClipInPixels(const Rect& clip, const Camera& camera, int frameHeight) {
  const Vec3 low = camera.WorldToScreenPoint({clip.xMin(), clip.yMin(), 0});
  const Vec3 high = camera.WorldToScreenPoint({clip.xMax(), clip.yMax(), 0});
  const int left = static_cast<int>(std::lround(low.x));
  const int right = static_cast<int>(std::lround(high.x));
  const int top = static_cast<int>(std::lround(static_cast<float>(frameHeight) - high.y));
  const int bottom = static_cast<int>(std::lround(static_cast<float>(frameHeight) - low.y));
  return {left, top, right - left, bottom - top};
}

}  // namespace

void SpritePainter::Draw(const std::vector<DrawItem>& items, const Camera& camera,
                         const std::string& folder, DrawQueue& queue) {
  for (const DrawItem& item : items) DrawOne(item, camera, folder, queue);
}

void SpritePainter::DrawOne(const DrawItem& item, const Camera& camera, const std::string& folder,
                            DrawQueue& queue) {
  if (!item.info) return;
  const int frameHeight = queue.height();
  const float pixelsPerUnit = camera.pixelsPerUnit();
  // Rasterized at the picture's own size on this screen, so an unscaled sprite is a plain copy
  // and a squashing hop reuses the same texture.
  const int askedWidth = WholePixels(item.info->size.x * pixelsPerUnit);
  const int askedHeight = WholePixels(item.info->size.y * pixelsPerUnit);
  const float width = std::abs(item.size.x) * pixelsPerUnit;
  const float height = std::abs(item.size.y) * pixelsPerUnit;
  // However it is turned, the picture lies within its diagonal of its pivot: one wholly off
  // the frame draws nothing, and is neither asked for nor kept.
  const Vec3 pivot = camera.WorldToScreenPoint(item.position);
  const float reach = std::hypot(width, height);
  if (pivot.x + reach < 0 || pivot.x - reach > static_cast<float>(queue.width()) ||
      pivot.y + reach < 0 || pivot.y - reach > static_cast<float>(frameHeight)) {
    return;
  }
  const SDL_Color tint = ToSdlColor(item.color);
  SizedTexture sized = textures_.Get(folder, item.info->file, askedWidth, askedHeight, tint);
  if (!sized.texture) return;

  const bool unscaled = std::abs(width - static_cast<float>(sized.width)) < 1.0f &&
                        std::abs(height - static_cast<float>(sized.height)) < 1.0f;
  const bool turned = item.angleZ != 0 || item.size.x < 0 || item.size.y < 0;
  if (!unscaled || turned || !IsPlain(sized.mod)) {
    const TextureUse use =
        unscaled || turned ? TextureUse::Stretch : StretchUse(queue, sized, {0, 0, width, height});
    sized = textures_.Get(folder, item.info->file, askedWidth, askedHeight, tint, use);
  }

  // A negative scale mirrors the picture about its pivot.
  const bool mirrorX = item.size.x < 0;
  const bool mirrorY = item.size.y < 0;
  const float pivotFromLeft = (mirrorX ? 1 - item.pivot.x : item.pivot.x) * width;
  const float pivotFromTop = (mirrorY ? item.pivot.y : 1 - item.pivot.y) * height;
  const SDL_FRect target{pivot.x - pivotFromLeft,
                         static_cast<float>(frameHeight) - pivot.y - pivotFromTop, width, height};

  if (item.clipped) {
    const SDL_Rect clip = ClipInPixels(item.clip, camera, frameHeight);
    if (clip.w <= 0 || clip.h <= 0) return;
    queue.SetClip(&clip);
  }

  const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
  if (item.angleZ != 0 || flip != 0) {
    // SDL turns clockwise on a y-down frame; the world turns anticlockwise with y up.
    const SDL_FPoint centre{pivotFromLeft, pivotFromTop};
    queue.CopyEx(sized.texture, sized.mod, target, -item.angleZ, centre,
                 static_cast<SDL_RendererFlip>(flip));
  } else if (unscaled) {
    // Each edge rounded on its own, so sprites laid edge to edge (the sea's see-through tiles)
    // neither overlap into a darker seam nor leave a gap; the copy gives up at most the art's
    // last pixel column or row.
    const int left = static_cast<int>(std::lround(target.x));
    const int top = static_cast<int>(std::lround(target.y));
    const int right = static_cast<int>(std::lround(target.x + target.w));
    const int bottom = static_cast<int>(std::lround(target.y + target.h));
    const SDL_Rect part{0, 0, std::min(sized.width, right - left),
                        std::min(sized.height, bottom - top)};
    const SDL_Rect whole{left, top, part.w, part.h};
    queue.Copy(sized.texture, sized.mod, &part, whole);
  } else {
    CopyScaled(queue, sized, target);
  }

  if (item.clipped) queue.SetClip(nullptr);
}

}  // namespace engine::sdl
