/*
 * Paces the loop against a running deadline rather than a fixed pause, so the time a frame's work
 * takes comes out of its sleep.
 */
#include "app/frame_pacer.h"

#include <SDL.h>

#include <thread>

namespace rabbit {

int DisplayRefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (!window || SDL_GetWindowDisplayMode(window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool FramePacer::NeedsSleep(int targetFrameRate, int refreshRate, bool vsync) {
  if (targetFrameRate <= 0) return false;
  return !(vsync && refreshRate == targetFrameRate);
}

// With a period of 10 ms and a frame due at 100, the next is due at 110; at 115 that still holds,
// at 121 it becomes 131.
FramePacer::Clock::time_point FramePacer::NextDue(Clock::time_point due, Clock::time_point now,
                                                  Clock::duration period) {
  const Clock::time_point next = due + period;
  return next + period < now ? now + period : next;
}

void FramePacer::AfterFrame(int targetFrameRate) {
  if (!NeedsSleep(targetFrameRate, refreshRate_, vsync_)) return;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / targetFrameRate));
  const Clock::time_point now = Clock::now();
  // A zero due_ marks the first paced frame, which has no earlier deadline.
  due_ = due_ == Clock::time_point{} ? now + period : NextDue(due_, now, period);
  std::this_thread::sleep_until(due_);
}

}  // namespace rabbit
