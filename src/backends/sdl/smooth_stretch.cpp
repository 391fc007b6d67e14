#include "backends/sdl/smooth_stretch.h"

#include <algorithm>

namespace engine::sdl {
namespace {

// Larger copies (a wipe, a cover opening) pass once and leave SDL its own scratch surface.
constexpr int kMostScratchPixels = 256 * 256;

bool Plain(SDL_Color mod) {
  return mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
}

}  // namespace

SmoothStretch::SmoothStretch(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0 && SDL_RenderTargetSupported(renderer);
}

void SmoothStretch::Drop() {
  if (scratch_) SDL_DestroyTexture(scratch_);
  scratch_ = nullptr;
  scratchWidth_ = 0;
  scratchHeight_ = 0;
}

bool SmoothStretch::Copy(SDL_Texture* texture, SDL_Color mod, const SDL_Rect* source,
                         const SDL_FRect& target, const SDL_Rect* clip) {
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  if (!software_ || SDL_GetTextureScaleMode(texture, &scale) != 0 ||
      scale == SDL_ScaleModeNearest) {
    return false;
  }
  int textureWidth = 0, textureHeight = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
  const SDL_Rect from = source ? *source : SDL_Rect{0, 0, textureWidth, textureHeight};
  // The software renderer cuts a float rectangle's corner and size to whole pixels.
  const SDL_Rect to{static_cast<int>(target.x), static_cast<int>(target.y),
                    static_cast<int>(target.w), static_cast<int>(target.h)};
  if (to.w <= 0 || to.h <= 0 || (to.w == from.w && to.h == from.h) ||
      to.w * to.h > kMostScratchPixels) {
    return false;
  }
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
  int frameWidth = 0, frameHeight = 0;
  if (frame) {
    SDL_QueryTexture(frame, nullptr, nullptr, &frameWidth, &frameHeight);
  } else {
    SDL_GetRendererOutputSize(renderer_, &frameWidth, &frameHeight);
  }
  const bool inside =
      to.x >= 0 && to.y >= 0 && to.x + to.w <= frameWidth && to.y + to.h <= frameHeight;
  if (inside && blend == SDL_BLENDMODE_NONE && Plain(mod)) return false;
  // SDL stretches a copy a clip cuts from the part left, which samples a little differently.
  if (clip && (to.x < clip->x || to.y < clip->y || to.x + to.w > clip->x + clip->w ||
               to.y + to.h > clip->y + clip->h)) {
    return false;
  }

  if (to.w > scratchWidth_ || to.h > scratchHeight_) {
    const int width = std::max(to.w, scratchWidth_);
    const int height = std::max(to.h, scratchHeight_);
    Drop();
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
    if (!scratch_) return false;
    scratchWidth_ = width;
    scratchHeight_ = height;
  }
  // The stretch alone, neither blended nor tinted, as SDL makes its scratch surface...
  const SDL_Rect stretched{0, 0, to.w, to.h};
  SDL_SetRenderTarget(renderer_, scratch_);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderCopy(renderer_, texture, &from, &stretched);
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetRenderTarget(renderer_, frame);
  SDL_RenderSetClipRect(renderer_, clip);
  // ...then copied at its own size with the picture's blending and tint.
  SDL_SetTextureBlendMode(scratch_, blend);
  SDL_SetTextureColorMod(scratch_, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(scratch_, mod.a);
  SDL_RenderCopy(renderer_, scratch_, &stretched, &to);
  return true;
}

}  // namespace engine::sdl
