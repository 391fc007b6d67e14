// The start-up settings: the frame rate the game runs at. The first one lives for the whole run.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rabbit {

class StartupController : public engine::Component {
 public:
  static inline engine::Ref<StartupController> Instance;

  static constexpr int kTargetFrameRate = 60;

  void Start() override;
};

}  // namespace rabbit
