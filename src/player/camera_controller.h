// The main camera's mover: every part that wants the camera somewhere asks it to glide there.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace engine {
class World;
}

namespace rabbit {

class ICameraController {
 public:
  virtual ~ICameraController() = default;
  virtual void MoveTo(engine::Vec3 position) = 0;
  virtual void KeepInScreen(engine::Vec3 position) = 0;
};

class CameraController : public engine::Component, public ICameraController {
 public:
  float keepInScreenPadding = 10;  // screen pixels
  float smoothTime = 0.6f;         // seconds of one glide
  engine::Vec3 offset;             // added to every glide target

  // Stops the glide in progress and glides toward position + offset.
  void MoveTo(engine::Vec3 position) override;
  // Brings a point that has left the safe area back inside it, keepInScreenPadding pixels in
  // from the edge it crossed, by moving the camera along that axis only.
  void KeepInScreen(engine::Vec3 position) override;

  const engine::RoutineHandle& moveRoutine() const { return moveRoutine_; }

 private:
  engine::Routine MoveToRoutine(engine::Vec3 position);

  engine::RoutineHandle moveRoutine_;
};

// The camera mover on the world's main camera; unset when there is none.
engine::Ref<ICameraController> FindCameraController(engine::World& world);

}  // namespace rabbit
