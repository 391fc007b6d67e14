#include "game/delayed_function_caller.h"

namespace rabbit {

void DelayedFunctionCaller::Start() {
  Invoke(delayTime, [this] { CallFunction(); });
}

void DelayedFunctionCaller::CallFunction() {
  if (isFunctionCalled) return;
  isFunctionCalled = true;
  // A copy: a call may change the list, or destroy this component's object.
  const std::vector<std::function<void()>> calls = functionEvent;
  for (const auto& call : calls) {
    if (call) call();
  }
}

}  // namespace rabbit
