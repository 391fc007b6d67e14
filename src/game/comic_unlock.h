// The lock over one comic chapter on the home screen: it shows the score that opens it, and
// lifts once the best score has reached it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace rabbit {

class ComicUnlock : public engine::Component {
 public:
  int requiredScore = 0;
  engine::Ref<engine::GameObject> cover;
  engine::Ref<engine::UIText> textUnlock;

  void Start() override;
};

}  // namespace rabbit
