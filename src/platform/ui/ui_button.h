// A button: the play and retry buttons, the sound toggle. Its hit area is the interface element
// on its object (or one below it); the event system presses and clicks it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_pointer_handler.h"

namespace engine {

class UIButton : public Component, public UIPointerHandler {
 public:
  using Listeners = std::vector<std::function<void()>>;

  // Called in order. A listener added while a list runs is first called the next time.
  Listeners onClick;
  Listeners onPointerDown;
  Listeners onPointerUp;
  // A button that is not interactable still takes the touches that land on it, but does nothing.
  bool interactable = true;

  // Between a finger going down on it and that finger lifting.
  bool isPressed() const { return pressed_; }

  void OnPointerDown() override;
  void OnPointerUp(bool click) override;
  void OnDisable() override;

 private:
  bool pressed_ = false;
};

}  // namespace engine
