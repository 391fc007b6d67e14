/*
 * Expands swipes into per-frame touches and replays each frame's scripted events into the input.
 */
#include "support/input_script.h"

namespace testing_support {

void InputScript::Swipe(std::uint64_t frame, engine::Vec2 from, engine::Vec2 to,
                        std::uint64_t frames, int fingerId) {
  Touch(frame, {fingerId, engine::TouchPhase::Began, from});
  // With 6 frames, Moved falls on frames +1 to +5 at 1/6 to 5/6 of the way, and Ended on +6.
  for (std::uint64_t k = 1; k < frames; ++k) {
    float t = static_cast<float>(k) / static_cast<float>(frames);
    Touch(frame + k, {fingerId, engine::TouchPhase::Moved, from + (to - from) * t});
  }
  Touch(frame + frames, {fingerId, engine::TouchPhase::Ended, to});
}

void InputScript::Feed(std::uint64_t frame, engine::Input& input) const {
  // Cleared even when nothing is scripted, so old input does not linger.
  input.BeginFrame();
  auto found = events_.find(frame);
  if (found == events_.end()) return;
  for (engine::Key key : found->second.keys) input.PressKey(key);
  for (const engine::Touch& touch : found->second.touches) input.AddTouch(touch);
}

}  // namespace testing_support
