/*
 * Grows a held button a little each frame and snaps it back on release. Awake subscribes to the
 * button's pointer events, which set and clear a flag; Update scales only while the flag is set.
 */
#include "widgets/button_tap_zoom_script.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"

namespace rabbit {

void ButtonTapZoomScript::Awake() {
  auto* button = gameObject().GetComponent<engine::UIButton>();
  if (!button) return;
  engine::Ref<ButtonTapZoomScript> self(this);
  button->onPointerDown.push_back(
      [self] { self.With([](ButtonTapZoomScript& zoom) { zoom.OnPointerDown(); }); });
  button->onPointerUp.push_back(
      [self] { self.With([](ButtonTapZoomScript& zoom) { zoom.OnPointerUp(); }); });
}

void ButtonTapZoomScript::Start() {
  // This is the size a release restores, so a scale given to the object after Start is lost at the
  // next release.
  originalScale = transform().localScale();
}

void ButtonTapZoomScript::OnPointerDown() {
  isScaling = true;
}

void ButtonTapZoomScript::OnPointerUp() {
  isScaling = false;
  transform().SetLocalScale(originalScale);
}

void ButtonTapZoomScript::Update() {
  if (!isScaling) return;
  // Each frame covers a share of the distance still left, so growth slows near the target. With
  // 0.02 s frames t is 0.2, and a scale of 1 goes to 1.04, then 1.072, toward 1.2. The clamp keeps
  // a long frame from overshooting.
  const float t = std::clamp(world().clock().deltaTime / duration, 0.0f, 1.0f);
  const engine::Vec3 current = transform().localScale();
  const engine::Vec3 target = originalScale * scaleFactor;
  transform().SetLocalScale(current + (target - current) * t);
}

}  // namespace rabbit
