/*
 * Turns the browser's touch, mouse, wheel and key events into the game's input in two steps. The
 * callbacks translate each event and record it; Drain later replays the queue in arrival order,
 * converting positions and tracking which pointers are down. Held state changes during that replay
 * and in CancelAll, never in a callback. Listen gives the browser a bare pointer to this object,
 * so the object must stay at its address for as long as the callbacks are registered.
 */
#include "backends/web/page_input.h"

#include <cstring>
#include <optional>

namespace engine::web {
namespace {

// The names are the browser's KeyboardEvent.key values and must match exactly; any other key gives
// nullopt, and OnKey then leaves it to the page.
std::optional<Key> KeyFor(const char* name) {
  static constexpr struct {
    const char* name;
    Key key;
  } kKeys[] = {{"ArrowUp", Key::Up},          {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left},
               {"ArrowRight", Key::Right},    {"Enter", Key::Enter},    {"Escape", Key::Escape},
               {"Backspace", Key::Backspace}, {" ", Key::Space}};
  for (const auto& entry : kKeys) {
    if (std::strcmp(entry.name, name) == 0) return entry.key;
  }
  return std::nullopt;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* data) {
  auto* input = static_cast<PageInput*>(data);
  using Kind = PageInput::Event::Kind;
  Kind kind = Kind::FingerMove;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) kind = Kind::FingerDown;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) kind = Kind::FingerUp;
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) kind = Kind::FingerCancel;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The event also lists fingers that are down but did nothing; recording those would, for
    // example, end every finger when one lifts.
    if (!touch.isChanged) continue;
    input->Record({kind, touch.identifier, static_cast<float>(touch.clientX),
                   static_cast<float>(touch.clientY)});
  }
  // Taken: no scroll, zoom or bounce, and no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
  // Browsers report button 0 for plain moves too, so this drops the other buttons' presses and
  // releases but lets moves through.
  if (event->button != 0) return EM_FALSE;
  auto* input = static_cast<PageInput*>(data);
  using Kind = PageInput::Event::Kind;
  Kind kind = Kind::MouseMove;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) kind = Kind::MouseDown;
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) kind = Kind::MouseUp;
  input->Record({kind, 0, static_cast<float>(event->clientX), static_cast<float>(event->clientY)});
  // Moves and releases are heard on the whole window, so they are left to the page; just the press
  // on the canvas is taken.
  return kind == Kind::MouseDown ? EM_TRUE : EM_FALSE;
}

// Browsers report a wheel's notch as 100 pixels, or 3 lines, or a page.
constexpr double kPixelsPerNotch = 100;
constexpr double kLinesPerNotch = 3;

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* data) {
  // Dividing by the unit's size makes the three modes agree: a deltaY of 100 in pixels, 3 in lines
  // or 1 in pages each becomes -1 notch, which is down.
  double perNotch = kPixelsPerNotch;
  if (event->deltaMode == DOM_DELTA_LINE) perNotch = kLinesPerNotch;
  if (event->deltaMode == DOM_DELTA_PAGE) perNotch = 1;
  PageInput::Event wheel{PageInput::Event::Kind::Wheel, 0, static_cast<float>(event->mouse.clientX),
                         static_cast<float>(event->mouse.clientY)};
  // The page's deltas grow toward the bottom and the right; a notch away from the player is up.
  wheel.notches = {static_cast<float>(event->deltaX / perNotch),
                   static_cast<float>(-event->deltaY / perNotch)};
  static_cast<PageInput*>(data)->Record(wheel);
  // Taken: the page itself never scrolls.
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void* data) {
  const std::optional<Key> key = KeyFor(event->key);
  if (!key) return EM_FALSE;
  // A held arrow must not walk the rabbit on by itself; a held Backspace may keep erasing.
  if (event->repeat && *key != Key::Backspace) return EM_TRUE;
  auto* input = static_cast<PageInput*>(data);
  input->Record({PageInput::Event::Kind::Key, 0, 0, 0, *key});
  // Arrows and space would scroll the page; a space for a text field is its text.
  return *key == Key::Space && input->typing() ? EM_FALSE : EM_TRUE;
}

}  // namespace

void PageInput::Listen(const char* canvasSelector) {
  emscripten_set_touchstart_callback(canvasSelector, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvasSelector, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvasSelector, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvasSelector, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(canvasSelector, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(canvasSelector, this, EM_TRUE, OnWheel);
  // Moves and the release are followed past the canvas's edge, as a held mouse is.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
}

// Id 0 is the mouse's, so fingers start at 1. With 1 and 3 held this returns 2; the loop ends
// because the held fingers are finite in number.
int PageInput::FreeFingerId() const {
  // The smallest id no other finger holds, so ids stay small as fingers come and go.
  for (int id = kMouseFingerId + 1;; ++id) {
    bool taken = false;
    for (const HeldFinger& finger : fingers_) taken = taken || finger.id == id;
    if (!taken) return id;
  }
}

// The pointer leads into fingers_, so it holds only until a finger is added or erased.
PageInput::HeldFinger* PageInput::Find(long identifier) {
  for (HeldFinger& finger : fingers_) {
    if (finger.identifier == identifier) return &finger;
  }
  return nullptr;
}

void PageInput::Drain(const PointerSpace& space, Input& input) {
  for (const Event& event : events_) Apply(event, space, input);
  events_.clear();
}

void PageInput::Apply(const Event& event, const PointerSpace& space, Input& input) {
  using Kind = Event::Kind;
  // The y axis flips here: with 2 pixels per CSS pixel and a height of 1000, a cssY of 100 lands
  // at 1000 - 200 = 800.
  const Vec2 position{event.cssX * space.pixelsPerCssPixel,
                      static_cast<float>(space.pixelHeight) - event.cssY * space.pixelsPerCssPixel};
  switch (event.kind) {
    case Kind::Key:
      input.PressKey(event.key);
      return;
    case Kind::Wheel:
      input.AddScroll({position, event.notches});
      return;
    case Kind::MouseDown:
      mouseHeld_ = true;
      mousePosition_ = position;
      input.AddTouch({kMouseFingerId, TouchPhase::Began, position});
      return;
    case Kind::MouseMove:
      // The window reports hovering as well; without a press on the canvas there is no touch to
      // move.
      if (!mouseHeld_) return;
      mousePosition_ = position;
      input.AddTouch({kMouseFingerId, TouchPhase::Moved, position});
      return;
    case Kind::MouseUp:
      // A release whose press was elsewhere on the page, or was already cancelled, has nothing to
      // end.
      if (!mouseHeld_) return;
      mouseHeld_ = false;
      input.AddTouch({kMouseFingerId, TouchPhase::Ended, position});
      return;
    case Kind::FingerDown:
      // A finger already held keeps its id and does not begin twice.
      if (Find(event.identifier)) return;
      // FreeFingerId runs before the push, so the new finger is not yet among those it checks.
      fingers_.push_back({event.identifier, FreeFingerId(), position});
      input.AddTouch({fingers_.back().id, TouchPhase::Began, position});
      return;
    default:
      break;
  }
  // Moves, lifts and cancels arrive here. A finger that CancelAll dropped may still be on the
  // glass: its later events find nothing and are ignored until it touches down again.
  HeldFinger* held = Find(event.identifier);
  if (!held) return;
  held->position = position;
  if (event.kind == Kind::FingerMove) {
    input.AddTouch({held->id, TouchPhase::Moved, position});
    return;
  }
  input.AddTouch({held->id, event.kind == Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled,
                  position});
  // The pointer's offset from the start of the vector gives the index to erase. This comes last
  // because `held` no longer points at this finger afterwards.
  fingers_.erase(fingers_.begin() + (held - fingers_.data()));
}

void PageInput::CancelAll(Input& input) {
  // Events not yet replayed have not reached Input: a press among them never began there, so it
  // needs no cancel.
  events_.clear();
  if (mouseHeld_) {
    input.AddTouch({kMouseFingerId, TouchPhase::Canceled, mousePosition_});
    mouseHeld_ = false;
  }
  // Each finger ends where its last replayed event left it.
  for (const HeldFinger& finger : fingers_) {
    input.AddTouch({finger.id, TouchPhase::Canceled, finger.position});
  }
  fingers_.clear();
}

}  // namespace engine::web
