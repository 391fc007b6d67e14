/*
 * Folds window events into three flags and touches the clock only when their combined answer
 * changes.
 */
#include "backends/sdl/window_pause.h"

namespace engine::sdl {

bool WindowPause::Apply(Uint8 windowEvent, Clock& clock) {
  const bool wasPaused = paused();
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    default:
      return false;
  }
  // Causes overlap: minimising after a focus loss changes nothing here, and restoring alone leaves
  // time stopped until focus returns too.
  if (paused() == wasPaused) return false;
  clock.timeScale = paused() ? 0.0f : 1.0f;
  return paused();
}

}  // namespace engine::sdl
