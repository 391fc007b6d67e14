// The world every test plays in: the game's own set-up over the null backend, a temporary data
// folder with a real preferences file, the log captured, the shared random generator seeded,
// scripted input and fixed 1/60 s frames, each run as the app runs its frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backends/null/null_backend.h"
#include "platform/core/world.h"
#include "platform/frame/backend.h"
#include "platform/frame/run_frame.h"
#include "platform/storage/preferences.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace testing_support {

inline constexpr float kFrame = engine::kFixedFrameSeconds;

class TestWorld {
 public:
  explicit TestWorld(std::uint32_t seed = 1);
  ~TestWorld();

  void Step(int frames = 1);
  // Steps until at least `seconds` of game time have passed.
  void StepSeconds(double seconds);
  // Steps until `done()` holds, at most `maxFrames`; true when it held.
  template <class Predicate>
  bool StepUntil(Predicate done, int maxFrames = 60 * 60) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The number the next Step will give the frame it runs.
  std::uint64_t nextFrame() const { return world.clock().frameCount + 1; }
  // Reopens the preferences file, as a new run of the game would.
  void ReopenPreferences();

  TempDir dataDir;
  LogCapture log;
  engine::World world;
  std::unique_ptr<engine::Preferences> preferences;
  engine::NullBackend backend;
  // The backend's script: keys and touches by frame number.
  engine::InputScript& input = backend.script();
  // Runs after the script has filled each frame's input, before the step: a bot's swipes.
  engine::FrameInputHook afterInput;
};

}  // namespace testing_support
