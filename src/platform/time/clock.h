// The one clock of a world: game time (scaled) and real time, advanced once per frame.
#pragma once

#include <cstdint>

namespace engine {

struct Clock {
  double time = 0;               // game seconds, scaled by timeScale
  double realTime = 0;           // real seconds, never scaled
  float deltaTime = 0;           // game seconds of this frame
  float unscaledDeltaTime = 0;   // real seconds of this frame
  float timeScale = 1;           // 0 pauses game time (a hidden window), 1 is normal speed
  std::uint64_t frameCount = 0;  // frames stepped so far; the first frame is 1
  // Frames per second the app's loop aims at; 0 leaves it to the display.
  int targetFrameRate = 0;

  void Advance(float realSeconds) {
    unscaledDeltaTime = realSeconds;
    deltaTime = realSeconds * timeScale;
    time += deltaTime;
    realTime += realSeconds;
    ++frameCount;
  }
};

}  // namespace engine
