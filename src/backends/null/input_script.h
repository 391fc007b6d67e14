// Keys, touches and wheel scrolls scripted by frame number: the null backend's events, as a
// player's would arrive through a window.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/input.h"

namespace engine {

class InputScript {
 public:
  void Key(std::uint64_t frame, engine::Key key) { events_[frame].keys.push_back(key); }
  void Touch(std::uint64_t frame, engine::Touch touch) { events_[frame].touches.push_back(touch); }
  void Scroll(std::uint64_t frame, engine::Scroll scroll) {
    events_[frame].scrolls.push_back(scroll);
  }
  // A finger put down on `frame` at `from` and lifted `frames` later at `to`.
  void Swipe(std::uint64_t frame, Vec2 from, Vec2 to, std::uint64_t frames = 6, int fingerId = 0);
  // Adds what is scripted for `frame` to `input`.
  void Feed(std::uint64_t frame, Input& input) const;

 private:
  struct Events {
    std::vector<engine::Key> keys;
    std::vector<engine::Touch> touches;
    std::vector<engine::Scroll> scrolls;
  };
  std::map<std::uint64_t, Events> events_;
};

}  // namespace engine
