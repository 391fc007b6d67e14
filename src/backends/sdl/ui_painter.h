// The interface on top of the world: pictures, plain tinted rectangles and texts, back to
// front, in screen pixels.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "backends/sdl/draw_queue.h"
#include "backends/sdl/text_painter.h"
#include "backends/sdl/texture_cache.h"
#include "platform/ui/ui_draw.h"

namespace engine::sdl {

class UIPainter {
 public:
  UIPainter(TextureCache& textures, TextPainter& text) : textures_(textures), text_(text) {}

  // Writes `items` into `queue`'s frame; pictures are read from `folder`.
  void Draw(const std::vector<UIDrawItem>& items, const std::string& folder, DrawQueue& queue);

 private:
  void DrawImage(const UIDrawItem& item, const SDL_FRect& target, const std::string& folder,
                 DrawQueue& queue);

  TextureCache& textures_;
  TextPainter& text_;
};

}  // namespace engine::sdl
