/*
 * Starts SDL, the window, the renderer and sound in Init, then serves each frame: PumpEvents turns
 * SDL's events into input, pause and screen size, and Present draws the world and updates text
 * entry. The renderer exists only once Init has opened the window, so later calls test for it.
 */
#include "backends/sdl/sdl_backend.h"

#include "platform/log/log.h"

namespace engine::sdl {

bool SdlBackend::Init(const BackendOptions& options) {
  if (!libraries_.Start() || !window_.Open(options)) return false;
  renderer_ = std::make_unique<FrameRenderer>(window_.renderer(), RR_FONT_FILE);
  renderer_->textures().KeepRastersIn(options.pictureCacheFolder);
  renderer_->text().KeepLabelsIn(options.pictureCacheFolder);
  audio_.Open(options.headless, options.dataFolder);
  clock_ = FrameClock(options.headless);
  return true;
}

void SdlBackend::Present(World& world) {
  if (renderer_) renderer_->Present(world);
  if (window_.window()) textEntry_.Follow(world.input(), window_);
}

void SdlBackend::FollowScreenSize(World& world) {
  const SDL_Point pixels = window_.pixelSize();
  // Without a renderer the size is 0 by 0, and the world keeps the screen it had.
  if (pixels.x <= 0 || pixels.y <= 0) return;
  ScreenInfo& screen = world.screen();
  screen.width = pixels.x;
  screen.height = pixels.y;
  // A desktop window has no notch or bar over it.
  screen.safeArea = {0, 0, static_cast<float>(pixels.x), static_cast<float>(pixels.y)};
}

bool SdlBackend::PumpEvents(World& world) {
  // Measured once, so events queued behind a resize are still translated at the scale found before
  // the loop; 1600 pixels across 800 points give 2.
  const PointerSpace space{window_.pixelsPerPoint(), window_.pixelSize()};
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      closed_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      OnWindowEvent(event.window, world);
    } else {
      input_.Translate(event, space, world.input());
    }
  }
  FollowScreenSize(world);
  return !closed_;
}

void SdlBackend::OnWindowEvent(const SDL_WindowEvent& event, World& world) {
  if (renderer_) renderer_->WindowChanged();
  if (event.event == SDL_WINDOWEVENT_CLOSE) {
    // Nothing resets this, so PumpEvents returns false from then on; pause and touches are left as
    // they are.
    closed_ = true;
    return;
  }
  if (pause_.Apply(event.event, world.clock())) input_.CancelTouches(world.input());
}

bool SdlBackend::SaveScreenshot(World& world, const std::string& path) {
  if (!renderer_) {
    Log::Error("SdlBackend: no window was opened; no screenshot at " + path);
    return false;
  }
  return renderer_->SaveScreenshot(world, path);
}

}  // namespace engine::sdl
