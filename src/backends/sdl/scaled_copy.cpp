#include "backends/sdl/scaled_copy.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

void CopyScaled(SDL_Renderer* renderer, const SizedTexture& sized, const SDL_FRect& target) {
  SDL_Rect frame;
  SDL_RenderGetViewport(renderer, &frame);
  const int left = static_cast<int>(std::lround(target.x));
  const int top = static_cast<int>(std::lround(target.y));
  const int right = static_cast<int>(std::lround(target.x + target.w));
  const int bottom = static_cast<int>(std::lround(target.y + target.h));
  if (right <= left || bottom <= top) return;
  if (left >= 0 && top >= 0 && right <= frame.w && bottom <= frame.h) {
    SDL_RenderCopyF(renderer, sized.texture, nullptr, &target);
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
  SDL_RenderCopy(renderer, sized.texture, &source, &shown);
}

}  // namespace engine::sdl
