// A control held down grows gently toward a little more than its size, and is its own size
// again the moment it is let go.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rabbit {

class ButtonTapZoomScript : public engine::Component {
 public:
  float scaleFactor = 1.2f;
  float duration = 0.1f;  // game seconds: the time constant of the growth
  engine::Vec3 originalScale{1, 1, 1};
  bool isScaling = false;

  // Listens to the button on its own object.
  void Awake() override;
  void Start() override;
  void Update() override;

  void OnPointerDown();
  void OnPointerUp();
};

}  // namespace rabbit
