// The frame-rate label: frames counted over real time, shown every half second. The first one
// lives for the whole run; a later copy removes itself.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace engine {
class UIText;
}

namespace rabbit {

class FPSCounter : public engine::Component {
 public:
  static inline engine::Ref<FPSCounter> instance;

  engine::Ref<engine::UIText> fpsText;
  float updateInterval = 0.5f;  // real seconds
  float framesCount = 0;
  float framesTime = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  engine::Routine UpdateFPS();
};

}  // namespace rabbit
