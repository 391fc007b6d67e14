/*
 * Spreads a swipe over single touch events stored by frame number, and replays a frame's stored
 * events into the input.
 */
#include "backends/null/input_script.h"

namespace engine {

void InputScript::Swipe(std::uint64_t frame, Vec2 from, Vec2 to, std::uint64_t frames,
                        int fingerId) {
  Touch(frame, {fingerId, TouchPhase::Began, from});
  // The default 6 frames give five moves, at 1/6 to 5/6 of the way; 1 gives none.
  for (std::uint64_t k = 1; k < frames; ++k) {
    float t = static_cast<float>(k) / static_cast<float>(frames);
    Touch(frame + k, {fingerId, TouchPhase::Moved, from + (to - from) * t});
  }
  Touch(frame + frames, {fingerId, TouchPhase::Ended, to});
}

void InputScript::Feed(std::uint64_t frame, Input& input) const {
  // Looked up without removal, so feeding a frame again repeats its events.
  auto found = events_.find(frame);
  if (found == events_.end()) return;
  for (engine::Key key : found->second.keys) input.PressKey(key);
  for (const engine::Touch& touch : found->second.touches) input.AddTouch(touch);
  for (const engine::Scroll& scroll : found->second.scrolls) input.AddScroll(scroll);
}

}  // namespace engine
