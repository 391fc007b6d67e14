// The home screen's world beyond the phone's width: a wide screen (a tablet, a desktop window)
// shows the sky, sea and beach on past the backdrop's sides instead of flat bars. Side pieces
// lie in pairs outward from the backdrop; those the screen reaches are switched on and the rest
// stay off, never drawn. Checked every frame, so a phone turned on its side widens at once.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace rabbit {

class BackdropSides : public engine::Component {
 public:
  engine::Ref<engine::Camera> view;
  float pieceWidth = 3.9f;  // world units; the backdrop is as wide
  // Left and right of each ring in turn, the nearest ring first.
  std::vector<engine::Ref<engine::GameObject>> pieces;

  void Start() override;
  void LateUpdate() override;

 private:
  void ShowWhatTheScreenReaches();
};

}  // namespace rabbit
