// The world's sprites as the main camera sees them: placed by their pivot, tinted, turned,
// mirrored, and cut to their mask's rectangle where a tile sinks below the waterline.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "backends/sdl/texture_cache.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

namespace engine::sdl {

class SpritePainter {
 public:
  SpritePainter(SDL_Renderer* renderer, TextureCache& textures)
      : renderer_(renderer), textures_(textures) {}

  // Draws `items` back to front onto a frame `frameHeight` pixels tall; pictures are read
  // from `folder`.
  void Draw(const std::vector<DrawItem>& items, const Camera& camera, const std::string& folder,
            int frameHeight);

 private:
  void DrawOne(const DrawItem& item, const Camera& camera, const std::string& folder,
               int frameHeight);

  SDL_Renderer* renderer_;
  TextureCache& textures_;
};

}  // namespace engine::sdl
