// Keeps a windowed game at the engine's target frame rate. When presenting waits for the
// display's vertical sync and the display refreshes at the target rate, the sync alone paces the
// loop; otherwise the loop sleeps until the next frame is due. It never spins waiting.
#pragma once

#include <chrono>

struct SDL_Window;

namespace rabbit {

// The refresh rate of the display the window is on, 0 when SDL cannot tell.
int DisplayRefreshRate(SDL_Window* window);

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  FramePacer(int refreshRate, bool vsync) : refreshRate_(refreshRate), vsync_(vsync) {}

  // Whether the loop must sleep to keep to `targetFrameRate` (0: no target, as fast as the
  // display allows).
  static bool NeedsSleep(int targetFrameRate, int refreshRate, bool vsync);
  // When the frame after one due at `due` is due, at `period` apart; a loop that fell more than
  // a frame behind starts again from `now` instead of rushing to catch up.
  static Clock::time_point NextDue(Clock::time_point due, Clock::time_point now,
                                   Clock::duration period);

  // Called once a frame, after it has been presented.
  void AfterFrame(int targetFrameRate);

 private:
  int refreshRate_;
  bool vsync_;
  Clock::time_point due_{};
};

}  // namespace rabbit
