// The home screen's play button: a story chapter first when one is due, else straight to the
// game.
#pragma once

#include "platform/core/component.h"

namespace rabbit {

class ButtonPlayScript : public engine::Component {
 public:
  // Listens to the button on its own object.
  void Awake() override;
  void OnPointerDown();
};

}  // namespace rabbit
