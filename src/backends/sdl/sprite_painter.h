// The world's sprites as the main camera sees them: placed by their pivot, tinted, turned,
// mirrored, and cut to their mask's rectangle where a tile sinks below the waterline.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "backends/sdl/draw_queue.h"
#include "backends/sdl/texture_cache.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

namespace engine::sdl {

class SpritePainter {
 public:
  explicit SpritePainter(TextureCache& textures) : textures_(textures) {}

  // Writes `items` back to front into `queue`'s frame; pictures are read from `folder`.
  void Draw(const std::vector<DrawItem>& items, const Camera& camera, const std::string& folder,
            DrawQueue& queue);

 private:
  void DrawOne(const DrawItem& item, const Camera& camera, const std::string& folder,
               DrawQueue& queue);

  TextureCache& textures_;
};

}  // namespace engine::sdl
