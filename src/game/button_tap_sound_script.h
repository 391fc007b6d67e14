// A control taps softly the moment a finger presses it, through the audio controller's effects
// channel (silent while sound is off).
#pragma once

#include "platform/core/component.h"

namespace rabbit {

class ButtonTapSoundScript : public engine::Component {
 public:
  // Listens to the button on its own object.
  void Awake() override;
};

}  // namespace rabbit
