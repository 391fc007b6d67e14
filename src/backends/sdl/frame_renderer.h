// Shows a finished frame: the world through the main camera, then the interface, written down
// call by call and drawn into the window the cheapest way that gives the same pixels
// (frame_layers.h). A screenshot draws the same frame again into a texture of its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/draw_queue.h"
#include "backends/sdl/frame_layers.h"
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
  const FrameLayers& layers() const { return layers_; }
  // Off: every frame is drawn call by call with nothing kept between frames.
  void KeepLayers(bool keep) { layers_.SetEnabled(keep); }
  // The window changed: what it showed may be gone, so the next frame is drawn whole.
  void WindowChanged() { layers_.ForgetTarget(); }

 private:
  // Writes down the world and its interface as a frame of `width`×`height` pixels.
  void Record(World& world, int width, int height);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  TextPainter text_;
  SpritePainter sprites_;
  UIPainter ui_;
  DrawQueue queue_;
  FrameLayers layers_;
  bool software_ = false;
  std::uint64_t scenesSeen_ = 0;
  std::string sceneName_;
  std::vector<DrawItem> drawList_;
  std::vector<UIDrawItem> uiDrawList_;
  std::uint64_t framesPresented_ = 0;
};

}  // namespace engine::sdl
