// What the event system hands a touch to: a button or an input field.
#pragma once

namespace engine {

class UIPointerHandler {
 public:
  virtual ~UIPointerHandler() = default;
  // A finger went down on it.
  virtual void OnPointerDown() = 0;
  // That finger lifted (`click`: over this same handler) or its touch was cancelled.
  virtual void OnPointerUp(bool click) = 0;
  // A later touch went down somewhere else: on another handler or on nothing.
  virtual void OnDeselect() {}
};

}  // namespace engine
