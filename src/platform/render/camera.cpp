/*
 * Makes a camera its world's main one while it lives, and converts between world units and screen
 * pixels. The two conversions share pixelsPerUnit and the eye position, so each undoes the other;
 * nothing is cached, so a resize or a move shows in the next call.
 */
#include "platform/render/camera.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

void Camera::Awake() {
  if (isMain) world().SetMainCamera(this);
}

void Camera::OnDestroy() {
  // Another camera may have become main since, and it must keep its place.
  if (world().mainCamera() == this) world().SetMainCamera(nullptr);
}

float Camera::aspect() const {
  const ScreenInfo& screen = world().screen();
  return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                           : 1.0f;
}

float Camera::pixelsPerUnit() const {
  // A screen 720 pixels high with orthographicSize 5 gives 720 / 10 = 72.
  return static_cast<float>(world().screen().height) / (2.0f * orthographicSize);
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
  const ScreenInfo& screen = world().screen();
  Vec3 eye = transform().position();
  float scale = pixelsPerUnit();
  return {(point.x - eye.x) * scale + static_cast<float>(screen.width) * 0.5f,
          (point.y - eye.y) * scale + static_cast<float>(screen.height) * 0.5f, point.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 point) const {
  const ScreenInfo& screen = world().screen();
  Vec3 eye = transform().position();
  float scale = pixelsPerUnit();
  return {(point.x - static_cast<float>(screen.width) * 0.5f) / scale + eye.x,
          (point.y - static_cast<float>(screen.height) * 0.5f) / scale + eye.y, eye.z + point.z};
}

}  // namespace engine
