// How long each frame of the desktop backend stands for: fixed frames when headless, so a seed
// replays the same game at any speed, and the real time between frames in a window.
#pragma once

#include <SDL.h>

namespace engine::sdl {

class FrameClock {
 public:
  explicit FrameClock(bool fixed) : fixed_(fixed), last_(SDL_GetPerformanceCounter()) {}

  // Seconds since the previous call (the first: since the clock was made), or a fixed frame.
  float NextFrameSeconds();

 private:
  bool fixed_;
  Uint64 last_;
};

}  // namespace engine::sdl
