/*
 * Turns each SDL event into calls on Input: key presses, typed text, touches and scrolls.
 * Translate picks the branch by event type; mouse and finger events both end as touches with an
 * id, a phase and a position in frame pixels. What is held, in mouseHeld_, mousePosition_ and
 * fingers_, outlives a single event, so a move or release is passed on only after its press was
 * seen here. CancelTouches ends whatever is still held and empties that state, so later moves and
 * releases of those touches are dropped.
 */
#include "backends/sdl/input_mapper.h"

#include <optional>

namespace engine::sdl {
namespace {

// Keys without a case give nullopt and press nothing; letters reach Input through SDL_TEXTINPUT
// instead.
std::optional<Key> KeyFor(SDL_Keycode code) {
  switch (code) {
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back key does what Escape does
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_SPACE:
      return Key::Space;
    default:
      return std::nullopt;
  }
}

// Window y runs down from the top, so the scaled y is taken from the frame's height: at 2 pixels
// per point in a frame 600 high, y = 100 becomes 600 - 200 = 400.
Vec2 FromWindowPoint(int x, int y, const PointerSpace& space) {
  return {static_cast<float>(x) * space.pixelsPerPoint.x,
          static_cast<float>(space.pixelSize.y) - static_cast<float>(y) * space.pixelsPerPoint.y};
}

// Finger positions come as fractions of the window, so pixelsPerPoint plays no part: y = 0.25 in a
// frame 800 high becomes 800 - 200 = 600.
Vec2 FromNormalized(float x, float y, const PointerSpace& space) {
  const float width = static_cast<float>(space.pixelSize.x);
  const float height = static_cast<float>(space.pixelSize.y);
  return {x * width, height - y * height};
}

// Pasted text arrives as typed text, as a phone's paste does.
void Paste(Input& input) {
  if (!SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (text) input.AddText(text);
  // SDL hands over a copy that the caller must free; SDL_free accepts null, so both outcomes end
  // here.
  SDL_free(text);
}

}  // namespace

void InputMapper::Translate(const SDL_Event& event, const PointerSpace& space, Input& input) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const std::optional<Key> key = KeyFor(event.key.keysym.sym);
      // A held arrow must not walk the rabbit on by itself; a held Backspace may keep erasing.
      if (key && (event.key.repeat == 0 || *key == Key::Backspace)) input.PressKey(*key);
      // KMOD_CTRL covers the left and right keys. Repeats are not filtered, so holding the keys
      // pastes again with each one.
      if (event.key.keysym.sym == SDLK_v && (event.key.keysym.mod & KMOD_CTRL)) Paste(input);
      break;
    }
    case SDL_TEXTINPUT:
      input.AddText(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      TranslateMouse(event, space, input);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      TranslateFinger(event, space, input);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(event, space, input);
      break;
    default:
      break;
  }
}

void InputMapper::TranslateMouse(const SDL_Event& event, const PointerSpace& space, Input& input) {
  if (event.type == SDL_MOUSEMOTION) {
    // Touch screens also send mouse events; the finger events already carry them.
    if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return;
    mousePosition_ = FromWindowPoint(event.motion.x, event.motion.y, space);
    input.AddTouch({kMouseFingerId, TouchPhase::Moved, mousePosition_});
    return;
  }
  if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
  mousePosition_ = FromWindowPoint(event.button.x, event.button.y, space);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    mouseHeld_ = true;
    input.AddTouch({kMouseFingerId, TouchPhase::Began, mousePosition_});
  } else if (mouseHeld_) {
    // A release counts only while the press is held, so one that comes after CancelTouches sends
    // no second end.
    mouseHeld_ = false;
    input.AddTouch({kMouseFingerId, TouchPhase::Ended, mousePosition_});
  }
}

void InputMapper::TranslateWheel(const SDL_Event& event, const PointerSpace& space, Input& input) {
  const SDL_MouseWheelEvent& wheel = event.wheel;
  // A touchpad gives fractions of a notch; "natural" scrolling comes flipped.
  const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  input.AddScroll({FromWindowPoint(wheel.mouseX, wheel.mouseY, space),
                   {wheel.preciseX * flip, wheel.preciseY * flip}});
}

void InputMapper::TranslateFinger(const SDL_Event& event, const PointerSpace& space, Input& input) {
  const Vec2 position = FromNormalized(event.tfinger.x, event.tfinger.y, space);
  if (event.type == SDL_FINGERDOWN) {
    const int id = FingerIdFor(event.tfinger.fingerId);
    fingers_[event.tfinger.fingerId] = {id, position};
    input.AddTouch({id, TouchPhase::Began, position});
    return;
  }
  // A finger whose press was not seen, or was already cancelled, has no entry and is ignored.
  auto held = fingers_.find(event.tfinger.fingerId);
  if (held == fingers_.end()) return;
  held->second.position = position;
  if (event.type == SDL_FINGERMOTION) {
    input.AddTouch({held->second.id, TouchPhase::Moved, position});
  } else {
    // The id is read before the erase, which invalidates `held` and frees the id for another
    // finger.
    input.AddTouch({held->second.id, TouchPhase::Ended, position});
    fingers_.erase(held);
  }
}

// With ids 1 and 3 held, a new finger gets 2. The search needs no upper bound: n held fingers
// leave at least one id free among the first n + 1.
int InputMapper::FingerIdFor(SDL_FingerID finger) {
  auto held = fingers_.find(finger);
  if (held != fingers_.end()) return held->second.id;
  // The smallest id no other finger holds, so ids stay small as fingers come and go.
  for (int id = kMouseFingerId + 1;; ++id) {
    bool taken = false;
    for (const auto& [other, state] : fingers_) taken = taken || state.id == id;
    if (!taken) return id;
  }
}

// No event is at hand to give a position, so each touch is cancelled where it was last seen.
void InputMapper::CancelTouches(Input& input) {
  if (mouseHeld_) {
    input.AddTouch({kMouseFingerId, TouchPhase::Canceled, mousePosition_});
    mouseHeld_ = false;
  }
  for (const auto& [finger, state] : fingers_) {
    input.AddTouch({state.id, TouchPhase::Canceled, state.position});
  }
  fingers_.clear();
}

}  // namespace engine::sdl
