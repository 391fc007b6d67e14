// The information dialog: it shows the player's current name.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class UIInputField;
}  // namespace engine

namespace rabbit {

class UIDialogInfoScript : public engine::Component {
 public:
  engine::Ref<engine::UIInputField> textPlayerName;

  // At creation, which for a dialog that starts hidden is when it is first shown.
  void Awake() override;
};

}  // namespace rabbit
