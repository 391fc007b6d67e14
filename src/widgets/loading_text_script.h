// The loading dots: ".", "..", "...", and round again, one step a second of game time.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class UIText;
}

namespace rabbit {

class LoadingTextScript : public engine::Component {
 public:
  engine::Ref<engine::UIText> loadingText;
  std::string loadingAnimation = ".";
  float animationInterval = 1;  // game seconds
  float timer = 0;

  void Start() override;
  void Update() override;
};

}  // namespace rabbit
