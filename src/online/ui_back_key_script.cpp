#include "online/ui_back_key_script.h"

#include "online/dialog_tween_script.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace rabbit {

void UIBackKeyScript::Awake() {
  Instance = engine::Ref<UIBackKeyScript>(this);
}

bool UIBackKeyScript::ClosesSomething() const {
  for (const auto& handle : dialogs) {
    const DialogTweenScript* dialog = handle.Get();
    if (dialog && dialog->isActiveAndEnabled() && dialog->isOpen()) return true;
  }
  return false;
}

void UIBackKeyScript::Update() {
  if (!world().input().GetKeyDown(engine::Key::Escape)) return;
  DialogTweenScript* top = nullptr;
  bool shown = false;
  for (const auto& handle : dialogs) {
    DialogTweenScript* dialog = handle.Get();
    if (!dialog || !dialog->isActiveAndEnabled()) continue;
    shown = true;
    if (dialog->isOpen() && (!top || dialog->openOrder() > top->openOrder())) top = dialog;
  }
  // A dialog still on its way out takes the key too: a quick second press must not end the game.
  if (top) {
    top->Close();
  } else if (!shown) {
    world().Quit();
  }
}

}  // namespace rabbit
