// SDL's text input follows the game's text fields: on while a field holds focus (a phone shows
// its keyboard then, placed by the field), off otherwise, so keys never turn into text unasked.
#pragma once

#include <SDL.h>

#include "backends/sdl/sdl_window.h"
#include "platform/input/input.h"

namespace engine::sdl {

class TextEntry {
 public:
  // Called after each step, when the fields have asked for the keyboard or not.
  void Follow(const Input& input, const SdlWindow& window);

 private:
  enum class State { Unknown, Off, On };
  State state_ = State::Unknown;  // SDL starts with text input on; the first frame decides
  SDL_Rect place_{};
};

}  // namespace engine::sdl
