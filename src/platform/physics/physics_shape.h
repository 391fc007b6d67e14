// The solid outline of a body on the same object: a box or a convex polygon of up to eight
// points, in the object's local units (its scale is not applied).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class PhysicsBody;

struct PhysicsShapeDesc {
  std::vector<Vec2> points;  // convex, counter-clockwise or clockwise, 3 to 8 of them
  float density = 1;
  float friction = 0.6f;
  float restitution = 0;
};

class PhysicsShape : public Component {
 public:
  static constexpr std::size_t kMaxPoints = 8;

  PhysicsShapeDesc desc;

  // A box of `size` centred on `center`. Setting the outline of an awake shape joins it to its
  // body at once; the outline is fixed once it has joined.
  void SetBox(Vec2 size, Vec2 center = {});
  void SetPolygon(std::vector<Vec2> points);

  // Joins the body of its object: when the body already exists, or as the body wakes.
  void Awake() override;
  void AttachTo(PhysicsBody& body);

 private:
  void Join();

  bool awake_ = false;
  bool attached_ = false;
};

}  // namespace engine
