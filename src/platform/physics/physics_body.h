// A rigid body: its object's transform follows the simulation (dynamic) or places it (static).
// Moving the transform from game code teleports the body there.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace engine {

class PhysicsBody : public Component {
 public:
  explicit PhysicsBody(BodyType type = BodyType::Dynamic) : type(type) {}

  const BodyType type;
  // How fast a moving body slows by itself (per second): a pile settles, and sleeps, sooner.
  // Read when the body wakes.
  float linearDamping = 0;
  float angularDamping = 0;

  void Awake() override;
  void OnDestroy() override;

  // Still moving, not yet put to sleep; a static body is never awake.
  bool IsAwake() const;
  Vec2 velocity() const;
  // 0 until the body exists (it is made when the component wakes).
  std::uint32_t id() const { return id_; }

 private:
  friend class PhysicsWorld;
  std::uint32_t id_ = 0;
  // The pose last exchanged with the simulation, to tell a move by game code from our own, and
  // the transform's world stamp then: while it stays, nothing moved the object.
  Vec2 syncedPosition_;
  float syncedAngle_ = 0;
  std::uint64_t syncedStamp_ = 0;
};

}  // namespace engine
