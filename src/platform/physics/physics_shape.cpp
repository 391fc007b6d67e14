/*
 * Joins an outline to the body on its object once both exist, whichever comes first. SetPolygon
 * and Awake try through Join, and a waking body calls AttachTo itself. An attempt made too early
 * returns without effect, and attached_ keeps a later one from adding the outline twice.
 */
#include "platform/physics/physics_shape.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/physics_body.h"

namespace engine {

void PhysicsShape::SetBox(Vec2 size, Vec2 center) {
  // Size {2, 1} around {0, 0.5} gives corners from (-1, 0) to (1, 1).
  const Vec2 half = size * 0.5f;
  SetPolygon({{center.x - half.x, center.y - half.y},
              {center.x + half.x, center.y - half.y},
              {center.x + half.x, center.y + half.y},
              {center.x - half.x, center.y + half.y}});
}

void PhysicsShape::SetPolygon(std::vector<Vec2> points) {
  if (attached_) return;
  desc.points = std::move(points);
  Join();
}

void PhysicsShape::Awake() {
  awake_ = true;
  Join();
}

void PhysicsShape::Join() {
  if (!awake_) return;
  if (PhysicsBody* body = gameObject().GetComponent<PhysicsBody>()) AttachTo(*body);
}

void PhysicsShape::AttachTo(PhysicsBody& body) {
  // No outline yet: the shape joins when it is given one.
  if (attached_ || body.id() == 0 || desc.points.empty()) return;
  if (desc.points.size() < 3 || desc.points.size() > kMaxPoints) {
    Log::Error("PhysicsShape on '" + gameObject().name() + "' needs 3 to 8 points, not " +
               std::to_string(desc.points.size()) + "; it stays without a shape");
    return;
  }
  // Set only after the count check, so a refused outline can still be replaced through SetPolygon.
  attached_ = true;
  world().physics().AddShape(body.id(), desc);
}

}  // namespace engine
