// What the game runs on: a desktop window, a browser page, or the null backend of tests and
// tools. Data flows one way through it: events come in, the clock says how long a frame was,
// the finished frame and the sound channels go out.
#pragma once

#include "platform/core/world.h"

namespace engine {

class AudioMixer;
class PictureLoads;

// A frame of a run that nobody watches in real time: a seed replays the same game at any speed.
inline constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// Present(world) comes from FrameSink: World::Step ends by showing the frame it made.
class Backend : public FrameSink {
 public:
  // Adds what happened since the last frame to world.input() (already cleared for this frame),
  // keeps world.screen() at the real screen's size and may pause world.clock() while the game
  // is out of the player's reach. False once the player has closed the game.
  virtual bool PumpEvents(World& world) = 0;
  // The real seconds this frame stands for: kFixedFrameSeconds where nothing is shown in real
  // time, the time since the last frame otherwise.
  virtual float FrameSeconds() = 0;
  // Plays what the world's sound channels say, and marks one-shot clips that have ended.
  virtual void SyncAudio(AudioMixer& mixer) = 0;
  // Where the backend's pictures arrive a while after they are asked for; null: at once.
  virtual PictureLoads* pictureLoads() { return nullptr; }
  // HTTP is the platform's client attached at set-up (WorldSetup::http): World::Step polls it
  // after the tweens, so answers run their handlers inside the step, before the flush.
};

}  // namespace engine
