// The sound button of the home screen: shows whether sound is on and flips it when released.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_image.h"

namespace rabbit {

class ToggleSoundScript : public engine::Component {
 public:
  // Authored: sprite catalog names of the two faces.
  std::string spriteSoundOn;
  std::string spriteSoundOff;

  // Takes the button's image and shows the switch as it stands; listens to the button's
  // release on the same object.
  void Start() override;
  void OnPointerUp();

 private:
  engine::Ref<engine::UIImage> image;
};

}  // namespace rabbit
