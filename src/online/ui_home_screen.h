// The home screen's name check: each time the home screen starts, it waits for the leaderboard
// client and opens the player-name dialog while no name was ever chosen.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace rabbit {

class UIHomeScreen : public engine::Component {
 public:
  // Inactive until the check opens it.
  engine::Ref<engine::GameObject> dialogPlayerName;

  void Start() override;
  engine::Routine checkPlayerName();
};

}  // namespace rabbit
