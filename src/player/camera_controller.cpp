#include "player/camera_controller.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace rabbit {

using engine::Vec3;

engine::Ref<ICameraController> FindCameraController(engine::World& world) {
  engine::Camera* camera = world.mainCamera();
  if (!camera) return {};
  return engine::Ref<ICameraController>(camera->gameObject().GetComponent<ICameraController>());
}

void CameraController::MoveTo(Vec3 position) {
  moveRoutine_.Stop();
  moveRoutine_ = StartRoutine(MoveToRoutine(position));
}

engine::Routine CameraController::MoveToRoutine(Vec3 position) {
  const Vec3 target = position + offset;
  float t = 0;
  for (;;) {
    // Each frame closes the fraction t of what is left, t growing from 0 to 1 over
    // smoothTime: a slow start and a soft landing on the target.
    Vec3 current = transform().position();
    transform().SetPosition(current + (target - current) * std::clamp(t, 0.0f, 1.0f));
    co_await engine::NextFrame{};
    t += world().clock().deltaTime / smoothTime;
    if (t > 1) co_return;
  }
}

void CameraController::KeepInScreen(Vec3 position) {
  engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
  if (!camera) return;
  const engine::Rect safe = world().screen().safeArea;
  const Vec3 s = camera->WorldToScreenPoint(position);
  const float pixelsPerUnit = camera->pixelsPerUnit();
  // The camera moves along the crossed axis just far enough that the point comes back to
  // keepInScreenPadding pixels inside the edge it crossed.
  Vec3 eye = transform().position();
  if (s.x > safe.xMax()) {
    eye.x += (s.x - (safe.xMax() - keepInScreenPadding)) / pixelsPerUnit;
  } else if (s.x < safe.xMin()) {
    eye.x += (s.x - (safe.xMin() + keepInScreenPadding)) / pixelsPerUnit;
  }
  if (s.y > safe.yMax()) {
    eye.y += (s.y - (safe.yMax() - keepInScreenPadding)) / pixelsPerUnit;
  } else if (s.y < safe.yMin()) {
    eye.y += (s.y - (safe.yMin() + keepInScreenPadding)) / pixelsPerUnit;
  }
  transform().SetPosition(eye);
}

}  // namespace rabbit
