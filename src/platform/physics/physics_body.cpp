/*
 * Ties a component to a simulated body by id: Awake creates the body at the transform's pose,
 * OnDestroy gives it up, and the queries ask the physics world only while the id is not 0.
 */
#include "platform/physics/physics_body.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_shape.h"

namespace engine {

void PhysicsBody::Awake() {
  const Vec3 at = transform().position();
  syncedPosition_ = {at.x, at.y};
  syncedAngle_ = transform().worldAngleZ();
  // With the stamp noted, the next Simulate does not take the starting pose for a move.
  syncedStamp_ = transform().worldStamp();
  id_ = world().physics().CreateBody(*this, syncedPosition_, syncedAngle_);
  // Shapes added before the body woke join it now; later ones join as they wake.
  for (const auto& component : gameObject().components()) {
    if (auto* shape = dynamic_cast<PhysicsShape*>(component.get())) shape->AttachTo(*this);
  }
}

void PhysicsBody::OnDestroy() {
  if (id_ == 0) return;
  world().physics().DestroyBody(*this, id_);
  // The world reuses freed ids, so a kept one could come to name another body.
  id_ = 0;
}

bool PhysicsBody::IsAwake() const {
  return id_ != 0 && world().physics().IsAwake(id_);
}

Vec2 PhysicsBody::velocity() const {
  return id_ != 0 ? world().physics().Velocity(id_) : Vec2{};
}

}  // namespace engine
