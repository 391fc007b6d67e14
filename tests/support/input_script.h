// Keys and touches scripted by frame number, fed into a world's input before each step.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/input.h"

namespace testing_support {

class InputScript {
 public:
  void Key(std::uint64_t frame, engine::Key key) { events_[frame].keys.push_back(key); }
  void Touch(std::uint64_t frame, engine::Touch touch) { events_[frame].touches.push_back(touch); }
  // A finger put down on `frame` at `from` and lifted `frames` later at `to`.
  void Swipe(std::uint64_t frame, engine::Vec2 from, engine::Vec2 to, std::uint64_t frames = 6,
             int fingerId = 0);
  // Fills `input` with what is scripted for `frame`, after clearing the previous frame's input.
  void Feed(std::uint64_t frame, engine::Input& input) const;

 private:
  struct Events {
    std::vector<engine::Key> keys;
    std::vector<engine::Touch> touches;
  };
  std::map<std::uint64_t, Events> events_;
};

}  // namespace testing_support
