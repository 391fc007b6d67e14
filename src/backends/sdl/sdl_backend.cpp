#include "backends/sdl/sdl_backend.h"

#include "platform/log/log.h"

namespace engine::sdl {

bool SdlBackend::Init(const BackendOptions& options, World& world) {
  world_ = &world;
  if (!libraries_.Start() || !window_.Open(options)) return false;
  renderer_ = std::make_unique<FrameRenderer>(window_.renderer(), RR_FONT_FILE);
  audio_.Open(options.headless, options.dataFolder);
  FollowScreenSize();
  if (!options.dataFolder.empty()) {
    world.spriteCatalog().Load(options.dataFolder + "/art/sprites.json");
  }
  return true;
}

FrameSink& SdlBackend::sink() {
  if (renderer_) return *renderer_;
  return blank_;
}

void SdlBackend::FollowScreenSize() {
  if (!world_) return;
  const SDL_Point pixels = window_.pixelSize();
  if (pixels.x <= 0 || pixels.y <= 0) return;
  ScreenInfo& screen = world_->screen();
  screen.width = pixels.x;
  screen.height = pixels.y;
  // A desktop window has no notch or bar over it.
  screen.safeArea = {0, 0, static_cast<float>(pixels.x), static_cast<float>(pixels.y)};
}

bool SdlBackend::PumpEvents(Input& input) {
  const PointerSpace space{window_.pixelsPerPoint(), window_.pixelSize()};
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      closed_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      OnWindowEvent(event.window, input);
    } else {
      input_.Translate(event, space, input);
    }
  }
  FollowScreenSize();
  return !closed_;
}

void SdlBackend::OnWindowEvent(const SDL_WindowEvent& event, Input& input) {
  if (event.event == SDL_WINDOWEVENT_CLOSE) {
    closed_ = true;
    return;
  }
  if (world_ && pause_.Apply(event.event, world_->clock())) input_.CancelTouches(input);
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
  if (!renderer_) {
    Log::Error("SdlBackend: no window was opened; no screenshot at " + path);
    return false;
  }
  return renderer_->SaveScreenshot(path);
}

}  // namespace engine::sdl
