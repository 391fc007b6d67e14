/*
 * Measures frame time with SDL's performance counter, or returns a fixed step.
 */
#include "backends/sdl/frame_clock.h"

#include "platform/frame/backend.h"

namespace engine::sdl {

float FrameClock::NextFrameSeconds() {
  if (fixed_) return kFixedFrameSeconds;
  const Uint64 now = SDL_GetPerformanceCounter();
  // Subtracted as integers first, since a float would round large counter values.
  const float seconds =
      static_cast<float>(now - last_) / static_cast<float>(SDL_GetPerformanceFrequency());
  last_ = now;
  return seconds;
}

}  // namespace engine::sdl
