// The game's phone, 390×844 points, as the desktop backend opens it without a window: the
// software renderer drawing offscreen at `scale` device pixels per point (3 gives 1170×2532),
// with the game's own data folder. The SDL tests, the frame benchmarks and the scene shots
// open the backend this way.
#pragma once

#include "app/game_setup.h"
#include "backends/sdl/backend_options.h"

namespace testing_support {

inline engine::sdl::BackendOptions HeadlessPhoneOptions(float scale = 1) {
  engine::sdl::BackendOptions options;
  options.headless = true;
  options.width = static_cast<int>(rabbit::kReferenceScreen.x);
  options.height = static_cast<int>(rabbit::kReferenceScreen.y);
  options.pixelScale = scale;
  options.dataFolder = RR_DATA_DIR;
  options.vsync = false;
  return options;
}

}  // namespace testing_support
