/*
 * Drives one frame, clearing old input before new input arrives and syncing sound after the step.
 */
#include "platform/frame/run_frame.h"

#include <algorithm>

#include "platform/audio/audio.h"

namespace engine {

bool RunFrame(World& world, Backend& backend, const FrameInputHook& hook) {
  Input& input = world.input();
  input.BeginFrame();
  if (!backend.PumpEvents(world)) return false;
  if (hook) hook(input);
  // A 0.25 second stall is stepped as 0.1.
  world.Step(std::min(backend.FrameSeconds(), kLongestFrameSeconds));
  backend.SyncAudio(world.audio());
  return !world.quitRequested();
}

}  // namespace engine
