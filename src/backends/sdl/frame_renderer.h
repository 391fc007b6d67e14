// Shows a finished frame: the world through the main camera, then the interface, drawn straight
// into the window (no frame texture in between: at a phone's pixel density its copy alone costs
// milliseconds). A screenshot draws the same frame again into a texture of its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/sprite_painter.h"
#include "backends/sdl/text_painter.h"
#include "backends/sdl/texture_cache.h"
#include "backends/sdl/ui_painter.h"
#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_draw.h"

namespace engine::sdl {

class FrameRenderer : public FrameSink {
 public:
  FrameRenderer(SDL_Renderer* renderer, std::string fontFile);
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Draws the frame at world.screen()'s size into the window and shows it.
  void Present(World& world) override;

  // Writes the frame last presented of `world` (which has not stepped since) as a PNG at its
  // pixel size; false (with one log line) before the first frame or when the file cannot be
  // written.
  bool SaveScreenshot(World& world, const std::string& path);

  std::uint64_t framesPresented() const { return framesPresented_; }
  const TextureCache& textures() const { return textures_; }
  TextureCache& textures() { return textures_; }
  const TextPainter& text() const { return text_; }
  TextPainter& text() { return text_; }

 private:
  // Clears the renderer's current target and draws the world and its interface onto it.
  void Draw(World& world, int height);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  TextPainter text_;
  SpritePainter sprites_;
  UIPainter ui_;
  std::vector<DrawItem> drawList_;
  std::vector<UIDrawItem> uiDrawList_;
  std::uint64_t framesPresented_ = 0;
};

}  // namespace engine::sdl
