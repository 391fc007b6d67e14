// SDL's keyboard, text, finger, mouse and wheel events as the game's input: arrow keys and the
// few others it reads, typed text, touches in frame pixels with the origin bottom-left, and the
// wheel's scrolls where the pointer is. The left mouse button stands in for a finger on the
// desktop.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace engine::sdl {

// Converts window points and normalized finger positions to frame pixels, y up.
struct PointerSpace {
  Vec2 pixelsPerPoint{1, 1};
  SDL_Point pixelSize{0, 0};
};

class InputMapper {
 public:
  // The mouse's finger; real fingers get 1, 2, ... while they touch.
  static constexpr int kMouseFingerId = 0;

  // Adds what `event` means to the game, if anything, to `input`.
  void Translate(const SDL_Event& event, const PointerSpace& space, Input& input);
  // Ends every touch still held, as when the window loses focus mid-swipe.
  void CancelTouches(Input& input);

 private:
  void TranslateMouse(const SDL_Event& event, const PointerSpace& space, Input& input);
  void TranslateFinger(const SDL_Event& event, const PointerSpace& space, Input& input);
  void TranslateWheel(const SDL_Event& event, const PointerSpace& space, Input& input);
  int FingerIdFor(SDL_FingerID finger);

  bool mouseHeld_ = false;
  Vec2 mousePosition_;
  struct HeldFinger {
    int id = 0;
    Vec2 position;
  };
  std::map<SDL_FingerID, HeldFinger> fingers_;
};

}  // namespace engine::sdl
