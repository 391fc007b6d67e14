// Game time stops while the player cannot see or reach the window: it lost focus, was hidden
// or minimised. It runs on at normal speed once the window is back.
#pragma once

#include <SDL.h>

#include "platform/time/clock.h"

namespace engine::sdl {

class WindowPause {
 public:
  // Follows one SDL_WINDOWEVENT_* and sets the clock's time scale when the pause begins or
  // ends; true when it began.
  bool Apply(Uint8 windowEvent, Clock& clock);
  bool paused() const { return !focused_ || hidden_ || minimised_; }

 private:
  bool focused_ = true;
  bool hidden_ = false;
  bool minimised_ = false;
};

}  // namespace engine::sdl
