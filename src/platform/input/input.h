// Input of one frame: the keys that went down, the touches with their phase and pixel position
// (origin bottom-left, y up), the wheel's scrolls and the text typed. The backend or a test script
// fills it before a step; a focused text field asks back for the keyboard during the step.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class Key { Up, Down, Left, Right, Enter, Escape, Backspace, Space };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

// A mouse wheel's turn or a touchpad's two-finger scroll, where the pointer is (pixels, y up).
// `notches` counts the wheel's clicks, fractions from a touchpad: positive y turns the wheel
// away from the player (toward the top of a list), positive x to the right.
struct Scroll {
  Vec2 position;
  Vec2 notches;
};

class Input {
 public:
  // Clears what belonged to the previous frame.
  void BeginFrame() {
    keysDown_.clear();
    touches_.clear();
    scrolls_.clear();
    typedText_.clear();
    textEntryRequested_ = false;
  }
  void PressKey(Key key) {
    if (!GetKeyDown(key)) keysDown_.push_back(key);
  }
  void AddTouch(Touch touch) { touches_.push_back(touch); }
  void AddScroll(Scroll scroll) { scrolls_.push_back(scroll); }
  void AddText(std::string_view text) { typedText_ += text; }

  bool GetKeyDown(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
  }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::vector<Scroll>& scrolls() const { return scrolls_; }
  const std::string& typedText() const { return typedText_; }

  // A field that holds focus asks each frame for typed text, at its place on the screen
  // (pixels, y up); the backend opens a phone's keyboard while any field asks, and closes it
  // the first frame none does.
  void RequestTextEntry(const Rect& fieldRect) {
    textEntryRequested_ = true;
    textEntryRect_ = fieldRect;
  }
  bool textEntryRequested() const { return textEntryRequested_; }
  const Rect& textEntryRect() const { return textEntryRect_; }

 private:
  std::vector<Key> keysDown_;
  std::vector<Touch> touches_;
  std::vector<Scroll> scrolls_;
  std::string typedText_;
  bool textEntryRequested_ = false;
  Rect textEntryRect_;
};

// The text field's place from the top-left corner, in units of `pixelsPerUnit` pixels: where a
// window or a page puts the keyboard's field.
inline Rect TopLeftPlace(const Rect& pixelRect, float screenPixelHeight, Vec2 pixelsPerUnit) {
  return {pixelRect.x / pixelsPerUnit.x, (screenPixelHeight - pixelRect.yMax()) / pixelsPerUnit.y,
          pixelRect.width / pixelsPerUnit.x, pixelRect.height / pixelsPerUnit.y};
}

}  // namespace engine
