/*
 * Compares the text field's request with the state last applied, and starts, stops or moves SDL's
 * text input only on a change. Unknown equals neither On nor Off, so the first call settles SDL
 * one way or the other.
 */
#include "backends/sdl/text_entry.h"

#include <cmath>

namespace engine::sdl {

void TextEntry::Follow(const Input& input, const SdlWindow& window) {
  if (!input.textEntryRequested()) {
    if (state_ != State::Off) SDL_StopTextInput();
    state_ = State::Off;
    return;
  }
  const Rect place = TopLeftPlace(input.textEntryRect(), static_cast<float>(window.pixelSize().y),
                                  window.pixelsPerPoint());
  const SDL_Rect points{
      static_cast<int>(std::lround(place.x)), static_cast<int>(std::lround(place.y)),
      static_cast<int>(std::lround(place.width)), static_cast<int>(std::lround(place.height))};
  // Set before text input starts, so the keyboard already knows its place.
  if (state_ != State::On || !SDL_RectEquals(&points, &place_)) SDL_SetTextInputRect(&points);
  place_ = points;
  if (state_ != State::On) SDL_StartTextInput();
  state_ = State::On;
}

}  // namespace engine::sdl
