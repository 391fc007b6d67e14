// One frame of the game over any backend. The desktop app calls it in a loop, the tests and
// benchmarks as often as they need, and a browser once per animation frame: it has no loop of
// its own.
#pragma once

#include <functional>

#include "platform/frame/backend.h"
#include "platform/input/input.h"

namespace engine {

// A window dragged or a machine asleep must not make one frame leap over a whole hop.
inline constexpr float kLongestFrameSeconds = 0.1f;

// Adds touches or keys after the backend's events: the bot, or a test's own input.
using FrameInputHook = std::function<void(Input&)>;

// Clears the input, pumps the backend's events, runs `hook`, steps the world by the backend's
// clock (at most kLongestFrameSeconds; the step presents the frame) and syncs the sound. False,
// with nothing stepped, once the backend has been closed, and false after the frame in which
// the game asked to quit (World::Quit).
bool RunFrame(World& world, Backend& backend, const FrameInputHook& hook = {});

}  // namespace engine
