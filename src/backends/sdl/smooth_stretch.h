// SDL's software renderer stretches a picture smoothly by drawing the stretched pixels into a
// scratch surface and blending that in, and it makes and frees that surface on every such copy
// that is blended, tinted or reaches past the frame's edge: a glow pulsing on the home screen
// asked the heap four times a frame. This takes the same two steps through a scratch texture
// kept from frame to frame, which gives the same pixels.
#pragma once

#include <SDL.h>

namespace engine::sdl {

class SmoothStretch {
 public:
  explicit SmoothStretch(SDL_Renderer* renderer);
  SmoothStretch(const SmoothStretch&) = delete;
  SmoothStretch& operator=(const SmoothStretch&) = delete;
  ~SmoothStretch() { Drop(); }

  // Copies `source` (null: the whole texture) of `texture` stretched smoothly to `target`,
  // tinted by `mod`, as SDL_RenderCopyF would, and says true; false, having drawn nothing,
  // where SDL draws it without a scratch surface anyway (another renderer, nearest sampling, a
  // copy at its own size, opaque and untinted inside the frame), where `clip` cuts it, or where
  // it is too large to keep a scratch for (a wipe over the whole screen). `clip` (null: none) is
  // the render target's clip, set again after the scratch texture was drawn into.
  bool Copy(SDL_Texture* texture, SDL_Color mod, const SDL_Rect* source, const SDL_FRect& target,
            const SDL_Rect* clip);

  // Frees the scratch texture.
  void Drop();

 private:
  SDL_Renderer* renderer_;
  bool software_ = false;
  SDL_Texture* scratch_ = nullptr;
  int scratchWidth_ = 0;
  int scratchHeight_ = 0;
};

}  // namespace engine::sdl
