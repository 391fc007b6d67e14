#include "backends/sdl/scaled_copy.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Stretched by at most this much either way (a hop's squash), nearest sampling cannot be told
// from smooth; a zoom past it (a wipe, a cover opening) is sampled smoothly.
constexpr float kNearStretch = 1.25f;

bool Near(const SizedTexture& sized, const SDL_FRect& target) {
  const float stretchX = target.w / static_cast<float>(sized.width);
  const float stretchY = target.h / static_cast<float>(sized.height);
  return stretchX <= kNearStretch && stretchX >= 1 / kNearStretch && stretchY <= kNearStretch &&
         stretchY >= 1 / kNearStretch;
}

// SDL's software renderer stretches smoothly through a scratch surface (smooth_stretch.h), so
// it does that only where nearest sampling would show.
void ChooseSampling(const DrawQueue& queue, const SizedTexture& sized, const SDL_FRect& target) {
  if (!queue.software()) return;
  SDL_SetTextureScaleMode(sized.texture,
                          Near(sized, target) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

}  // namespace

TextureUse StretchUse(const DrawQueue& queue, const SizedTexture& sized, const SDL_FRect& target) {
  return queue.software() && !Near(sized, target) ? TextureUse::Smooth : TextureUse::Stretch;
}

void CopyScaled(DrawQueue& queue, const SizedTexture& sized, const SDL_FRect& target) {
  ChooseSampling(queue, sized, target);
  const SDL_Rect frame{0, 0, queue.width(), queue.height()};
  const int left = static_cast<int>(std::lround(target.x));
  const int top = static_cast<int>(std::lround(target.y));
  const int right = static_cast<int>(std::lround(target.x + target.w));
  const int bottom = static_cast<int>(std::lround(target.y + target.h));
  if (right <= left || bottom <= top) return;
  if (left >= 0 && top >= 0 && right <= frame.w && bottom <= frame.h) {
    queue.CopyF(sized.texture, sized.mod, nullptr, target);
    return;
  }
  const SDL_Rect shown{std::max(left, 0), std::max(top, 0),
                       std::min(right, frame.w) - std::max(left, 0),
                       std::min(bottom, frame.h) - std::max(top, 0)};
  if (shown.w <= 0 || shown.h <= 0) return;
  // The same part of the picture, in its own pixels.
  const float perPixelX = static_cast<float>(sized.width) / static_cast<float>(right - left);
  const float perPixelY = static_cast<float>(sized.height) / static_cast<float>(bottom - top);
  const int sourceLeft = static_cast<int>(std::lround((shown.x - left) * perPixelX));
  const int sourceTop = static_cast<int>(std::lround((shown.y - top) * perPixelY));
  const int sourceRight = static_cast<int>(std::lround((shown.x + shown.w - left) * perPixelX));
  const int sourceBottom = static_cast<int>(std::lround((shown.y + shown.h - top) * perPixelY));
  const SDL_Rect source{sourceLeft, sourceTop, std::max(1, sourceRight - sourceLeft),
                        std::max(1, sourceBottom - sourceTop)};
  queue.Copy(sized.texture, sized.mod, &source, shown);
}

}  // namespace engine::sdl
