// Shows a finished frame: the world through the main camera, then the interface, drawn into a
// frame texture that is copied to the window, so the last frame stays readable for screenshots.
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
  ~FrameRenderer() override;

  // Draws the frame at world.screen()'s size and shows it.
  void Present(World& world) override;

  // Writes the last presented frame as a PNG at its pixel size; false (with one log line)
  // before the first frame or when the file cannot be written.
  bool SaveScreenshot(const std::string& path);

  std::uint64_t framesPresented() const { return framesPresented_; }
  const TextureCache& textures() const { return textures_; }
  TextureCache& textures() { return textures_; }

 private:
  bool PrepareFrame(int width, int height);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  TextPainter text_;
  SpritePainter sprites_;
  UIPainter ui_;
  SDL_Texture* frame_ = nullptr;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  std::vector<DrawItem> drawList_;
  std::vector<UIDrawItem> uiDrawList_;
  std::uint64_t framesPresented_ = 0;
};

}  // namespace engine::sdl
