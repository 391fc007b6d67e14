// The game's window and the renderer that draws into it: portrait, resizable, HiDPI aware,
// accelerated when the machine allows and software otherwise (always software when headless).
#pragma once

#include <SDL.h>

#include "backends/sdl/backend_options.h"
#include "platform/core/math.h"

namespace engine::sdl {

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Starts video, opens the window and its renderer; false (with one log line) when any fails.
  bool Open(const BackendOptions& options);

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // The size the renderer draws at: the window's size in pixels, not points.
  SDL_Point pixelSize() const;
  // Renderer pixels per window point along each axis: 1, or more on a HiDPI screen.
  Vec2 pixelsPerPoint() const;

 private:
  bool CreateRenderer(const BackendOptions& options);

  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine::sdl
