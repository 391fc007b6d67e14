#include "platform/ui/ui_button.h"

#include <utility>

namespace engine {

namespace {

// Takes a copy: a listener may change the lists or destroy the button.
void CallAll(UIButton::Listeners listeners) {
  for (const auto& listener : listeners) {
    if (listener) listener();
  }
}

}  // namespace

void UIButton::OnPointerDown() {
  if (!interactable) return;
  pressed_ = true;
  CallAll(onPointerDown);
}

void UIButton::OnPointerUp(bool click) {
  if (!pressed_) return;
  pressed_ = false;
  Listeners clicked = click && interactable ? onClick : Listeners{};
  CallAll(onPointerUp);
  CallAll(std::move(clicked));
}

// A hidden button lets go quietly; the finger lifting later finds it unpressed.
void UIButton::OnDisable() {
  pressed_ = false;
}

}  // namespace engine
