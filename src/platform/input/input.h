// Input of one frame: the keys that went down and the touches with their phase and pixel
// position (origin bottom-left, y up). The backend or a test script fills it before a step.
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

class Input {
 public:
  // Clears what belonged to the previous frame.
  void BeginFrame() {
    keysDown_.clear();
    touches_.clear();
    typedText_.clear();
  }
  void PressKey(Key key) {
    if (!GetKeyDown(key)) keysDown_.push_back(key);
  }
  void AddTouch(Touch touch) { touches_.push_back(touch); }
  void AddText(std::string_view text) { typedText_ += text; }

  bool GetKeyDown(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
  }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::string& typedText() const { return typedText_; }

 private:
  std::vector<Key> keysDown_;
  std::vector<Touch> touches_;
  std::string typedText_;
};

}  // namespace engine
