// A frame held in a render-target texture, written out as a PNG.
#pragma once

#include <SDL.h>

#include <string>

namespace engine::sdl {

// Reads `frame` (a target texture of `width`×`height` pixels) back and saves it at `path`;
// false, with one log line, when it cannot be read, encoded or written whole. The PNG replaces
// the file at `path` only once it is all on disk, so a failed write leaves no partial file.
bool SaveFramePng(SDL_Renderer* renderer, SDL_Texture* frame, int width, int height,
                  const std::string& path);

}  // namespace engine::sdl
