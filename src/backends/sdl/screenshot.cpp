#include "backends/sdl/screenshot.h"

#include <SDL_image.h>

#include "platform/log/log.h"

namespace engine::sdl {

bool SaveFramePng(SDL_Renderer* renderer, SDL_Texture* frame, int width, int height,
                  const std::string& path) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("Screenshot: no memory for the picture: ") + SDL_GetError());
    return false;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, frame);
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         surface->pixels, surface->pitch) == 0;
  SDL_SetRenderTarget(renderer, previous);
  bool saved = false;
  if (!read) {
    Log::Error(std::string("Screenshot: cannot read the frame back: ") + SDL_GetError());
  } else if (IMG_SavePNG(surface, path.c_str()) != 0) {
    Log::Error("Screenshot: cannot write " + path + ": " + IMG_GetError());
  } else {
    saved = true;
  }
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace engine::sdl
