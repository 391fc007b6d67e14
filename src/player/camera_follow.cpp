/*
 * Moves the object to its target plus offset, then turns it, since the turn depends on position.
 */
#include "player/camera_follow.h"

#include "platform/core/game_object.h"

namespace rabbit {

void CameraFollow::LateUpdate() {
  engine::GameObject* followed = target.Get();
  if (!followed) return;
  const engine::Vec3 at = followed->transform().position();
  transform().SetPosition(at + offset);
  transform().LookAt(at);
}

}  // namespace rabbit
