// Escape (and a phone's back key, which arrives as Escape) on the home screen: it closes the dialog
// or board on top, and with none shown (not even one on its way out) it ends the game.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rabbit {

class DialogTweenScript;

class UIBackKeyScript : public engine::Component {
 public:
  static inline engine::Ref<UIBackKeyScript> Instance;

  // The home screen's dialogs and its board, each closed by Escape while it is open.
  std::vector<engine::Ref<DialogTweenScript>> dialogs;

  void Awake() override;
  void Update() override;
  // A dialog or the board is open: the key would close it rather than end the game.
  bool ClosesSomething() const;
};

}  // namespace rabbit
