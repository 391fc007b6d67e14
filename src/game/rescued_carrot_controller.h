// The home screen's pile of rescued carrots: one carrot for every level of the best score, up
// to a full pile, dropped from above the screen onto the beach between the screen's edges.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace rabbit {

class RescuedCarrotController : public engine::Component {
 public:
  static constexpr int kMaxCarrots = 180;

  // Authored.
  engine::Ref<engine::GameObject> floor;
  engine::Ref<engine::GameObject> leftWall;
  engine::Ref<engine::GameObject> rightWall;
  engine::ObjectTemplate carrotTemplate;
  engine::Ref<engine::GameObject> rescuedCarrotHolder;

  void Start() override;
};

}  // namespace rabbit
