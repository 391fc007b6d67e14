// Keeps its object at a fixed offset from a target, turned toward it, after every update.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}

namespace rabbit {

class CameraFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Vec3 offset;

  void LateUpdate() override;
};

}  // namespace rabbit
