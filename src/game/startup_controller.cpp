#include "game/startup_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace rabbit {

void StartupController::Start() {
  // A copy from a scene opened again stays with that scene, but sets the same rate.
  if (!Instance.IsAlive()) {
    Instance = engine::Ref<StartupController>(this);
    world().DontDestroyOnLoad(gameObject());
  }
  world().clock().targetFrameRate = kTargetFrameRate;
}

}  // namespace rabbit
