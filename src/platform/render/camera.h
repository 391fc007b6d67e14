// The orthographic camera: where it looks, how much of the world it shows, and the conversion
// between world units and screen pixels (origin at the bottom-left, y up).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the height of the view, in world units
  Color backgroundColor{0.2f, 0.6f, 0.8f, 1};
  bool isMain = true;

  void Awake() override;
  void OnDestroy() override;

  // Width over height of the screen the camera draws to.
  float aspect() const;
  // x and y in pixels; z is the point's depth in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // x and y in pixels, z the depth in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // Pixels per world unit on this screen.
  float pixelsPerUnit() const;
};

}  // namespace engine
