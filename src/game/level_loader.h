// The scene loader: every scene change runs behind its overlay, which covers the screen in half
// a second, lets the next scene build under it and opens again. It survives every scene change.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace engine {
class SpriteAnimator;
}

namespace rabbit {

class LevelLoader : public engine::Component {
 public:
  static inline engine::Ref<LevelLoader> Instance;

  static constexpr const char* kStateStart = "LevelLoader_Start";
  static constexpr const char* kTriggerEnd = "End";
  // From the request to the scene change, while the overlay closes over the screen; the
  // overlay's opening after it takes as long.
  static constexpr float kTransitionSeconds = 0.5f;

  // Authored: the overlay's animator.
  engine::Ref<engine::SpriteAnimator> animator;

  // False, doing nothing, when no live loader is registered; otherwise the transition has begun.
  static bool LoadScene(const std::string& sceneName);

  void Start() override;

  engine::Routine LoadSceneRoutine(std::string sceneName);

 private:
  // A newer loader took over: this one leaves once no transition of its own is under way, so a
  // home screen opened again and again does not pile up overlays.
  void Retire();

  int transitionsRunning_ = 0;
  bool retired_ = false;
};

}  // namespace rabbit
