// Fires its bound calls once, a while after it starts: the story's continue button shows after
// a few seconds of reading.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace rabbit {

class DelayedFunctionCaller : public engine::Component {
 public:
  float delayTime = 3;  // game seconds
  std::vector<std::function<void()>> functionEvent;
  bool isFunctionCalled = false;

  void Start() override;
  // Fires the calls the first time only.
  void CallFunction();
};

}  // namespace rabbit
