// The page's fingers, mouse and keys as the game's input. The browser calls back between
// frames; what it says waits here and goes into Input when the frame pumps its events.
#pragma once

#include <emscripten/html5.h>

#include <vector>

#include "platform/input/input.h"

namespace engine::web {

// Where an event's CSS pixels (from the page's top-left, where the canvas starts) land on the
// canvas's pixels (y up).
struct PointerSpace {
  float pixelsPerCssPixel = 1;
  int pixelHeight = 0;
};

class PageInput {
 public:
  // Listens on the canvas (fingers, mouse presses, the wheel) and the window (mouse moves and
  // releases, keys). The page itself never scrolls or zooms on a swipe: the callbacks take the
  // events.
  void Listen(const char* canvasSelector);
  // Moves what arrived since the last frame into `input`.
  void Drain(const PointerSpace& space, Input& input);
  // The fingers and the mouse still held end as cancelled: the page went out of sight.
  void CancelAll(Input& input);
  // While a text field has the keyboard, a space is typed into it rather than kept from the page.
  void SetTyping(bool typing) { typing_ = typing; }
  bool typing() const { return typing_; }

  // One browser event, as the callbacks record it; public for the callbacks only.
  struct Event {
    enum class Kind {
      FingerDown,
      FingerMove,
      FingerUp,
      FingerCancel,
      MouseDown,
      MouseMove,
      MouseUp,
      Wheel,
      Key
    } kind;
    long identifier = 0;
    float cssX = 0, cssY = 0;
    Key key = Key::Space;
    Vec2 notches = {};  // wheels: the scroll, as Scroll counts it
  };
  void Record(const Event& event) { events_.push_back(event); }

  static constexpr int kMouseFingerId = 0;

 private:
  struct HeldFinger {
    long identifier;
    int id;
    Vec2 position;
  };
  int FreeFingerId() const;
  HeldFinger* Find(long identifier);
  void Apply(const Event& event, const PointerSpace& space, Input& input);

  std::vector<Event> events_;
  std::vector<HeldFinger> fingers_;
  bool mouseHeld_ = false;
  bool typing_ = false;
  Vec2 mousePosition_;
};

}  // namespace engine::web
