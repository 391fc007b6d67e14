#include "backends/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"

namespace engine::sdl {

SdlWindow::~SdlWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const BackendOptions& options) {
  // The software renderer draws into the window's own surface; without this SDL puts a
  // GPU-backed framebuffer behind it, which costs a slow start and a lot of memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A phone's back key reaches the game as a key instead of ending it: it closes what is open
  // first, and only on a bare home screen does it quit.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (options.headless)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("SdlWindow: cannot start video: ") + SDL_GetError());
    return false;
  }
  videoStarted_ = true;

  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Offscreen there is no screen to give a point more pixels: the frame is made that big.
  const float scale = options.headless ? options.pixelScale : 1.0f;
  const int width =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(options.width) * scale)));
  const int height =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(options.height) * scale)));
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, flags);
  if (!window_) {
    Log::Error(std::string("SdlWindow: cannot open the window: ") + SDL_GetError());
    return false;
  }
  return CreateRenderer(options);
}

bool SdlWindow::CreateRenderer(const BackendOptions& options) {
  if (!options.headless) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_) return true;
    Log::Info(std::string("SdlWindow: no accelerated renderer (") + SDL_GetError() +
              "); drawing in software");
  }
  // Reached directly when headless, and otherwise only after the accelerated attempt failed.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    Log::Error(std::string("SdlWindow: cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  return true;
}

SDL_Point SdlWindow::pixelSize() const {
  SDL_Point size{0, 0};
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
  return size;
}

Vec2 SdlWindow::pixelsPerPoint() const {
  int pointsWide = 0;
  int pointsHigh = 0;
  if (window_) SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
  SDL_Point pixels = pixelSize();
  // With no window, or one without a size, the answer is 1 to 1 instead of a division by zero.
  if (pointsWide <= 0 || pointsHigh <= 0) return {1, 1};
  // A window 400 points wide with 800 pixels of output gives 2.
  return {static_cast<float>(pixels.x) / static_cast<float>(pointsWide),
          static_cast<float>(pixels.y) / static_cast<float>(pointsHigh)};
}

}  // namespace engine::sdl
