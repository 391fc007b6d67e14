#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_shape.h"

namespace engine {

namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;
// Solver passes per step: a few more than the library's usual 8 and 3, so a tall pile of
// carrots stops trembling and can go to sleep.
constexpr int kVelocityIterations = 10;
constexpr int kPositionIterations = 6;
// A transform this close to the pose we wrote is our own write read back through its parents.
constexpr float kMovedTolerance = 1e-4f;

bool Moved(Vec2 a, Vec2 b, float angleA, float angleB) {
  // Compares around the circle: 400 and 40 degrees count as the same. Box2D's angle keeps growing
  // past a full turn, while a rotation read back from a transform may not.
  const float turn = std::remainder(angleA - angleB, 360.0f);
  return std::abs(a.x - b.x) > kMovedTolerance || std::abs(a.y - b.y) > kMovedTolerance ||
         std::abs(turn) > 0.01f;
}

}  // namespace

// Box2D's world owns the bodies; the table only borrows their pointers, and a slot is null while
// its id is free.
struct PhysicsWorld::Library {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> bodies{nullptr};  // by id; id 0 is never used, so 0 means none
  std::vector<std::uint32_t> freeIds;

  b2Body* Body(std::uint32_t id) const { return id < bodies.size() ? bodies[id] : nullptr; }
};

PhysicsWorld::PhysicsWorld() : library_(std::make_unique<Library>()) {}
// Defined here because deleting the Library needs its complete type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec2 gravity) {
  library_->world.SetGravity(b2Vec2(gravity.x, gravity.y));
}

std::uint32_t PhysicsWorld::CreateBody(PhysicsBody& body, Vec2 position, float angleDegrees) {
  b2BodyDef def;
  def.type = body.type == BodyType::Dynamic ? b2_dynamicBody : b2_staticBody;
  def.linearDamping = body.linearDamping;
  def.angularDamping = body.angularDamping;
  def.position.Set(position.x, position.y);
  def.angle = angleDegrees / kDegreesPerRadian;
  std::uint32_t id;
  if (library_->freeIds.empty()) {
    id = static_cast<std::uint32_t>(library_->bodies.size());
    library_->bodies.push_back(nullptr);
  } else {
    id = library_->freeIds.back();
    library_->freeIds.pop_back();
  }
  library_->bodies[id] = library_->world.CreateBody(&def);
  bodies_.push_back(&body);
  bodiesChanged_ = true;
  return id;
}

void PhysicsWorld::DestroyBody(PhysicsBody& body, std::uint32_t id) {
  if (b2Body* found = library_->Body(id)) {
    library_->world.DestroyBody(found);
    library_->bodies[id] = nullptr;
    library_->freeIds.push_back(id);
    bodiesChanged_ = true;
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
}

void PhysicsWorld::AddShape(std::uint32_t id, const PhysicsShapeDesc& shape) {
  b2Body* body = library_->Body(id);
  if (!body) return;
  b2Vec2 points[b2_maxPolygonVertices];
  const int count =
      static_cast<int>(std::min<std::size_t>(shape.points.size(), b2_maxPolygonVertices));
  for (int i = 0; i < count; ++i) points[i].Set(shape.points[i].x, shape.points[i].y);
  b2PolygonShape polygon;
  polygon.Set(points, count);
  b2FixtureDef fixture;
  fixture.shape = &polygon;
  fixture.density = shape.density;
  fixture.friction = shape.friction;
  fixture.restitution = shape.restitution;
  body->CreateFixture(&fixture);
  bodiesChanged_ = true;
}

bool PhysicsWorld::IsAwake(std::uint32_t id) const {
  const b2Body* body = library_->Body(id);
  return body && body->GetType() != b2_staticBody && body->IsAwake();
}

Vec2 PhysicsWorld::Velocity(std::uint32_t id) const {
  const b2Body* body = library_->Body(id);
  if (!body) return {};
  const b2Vec2 velocity = body->GetLinearVelocity();
  return {velocity.x, velocity.y};
}

std::size_t PhysicsWorld::AwakeBodyCount() const {
  return static_cast<std::size_t>(std::count_if(
      bodies_.begin(), bodies_.end(), [this](const PhysicsBody* b) { return IsAwake(b->id_); }));
}

void PhysicsWorld::Simulate(float deltaTime) {
  pending_ += deltaTime;
  int steps = 0;
  // A hair of slack, so sixty frames of 1/60 s make sixty steps despite rounding.
  while (pending_ >= kFixedStep - 1e-6 && steps < kMaxStepsPerFrame) {
    pending_ -= kFixedStep;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame) pending_ = 0;  // a frame too long is dropped, not caught up
  if (steps == 0) return;
  const bool moved = FollowMovedTransforms();
  stepCount_ += static_cast<std::uint64_t>(steps);
  // With every body asleep a step only clears the marks it uses within a step, and the next
  // step that runs clears them again before it reads them: skipping it leaves the pile where it
  // would be, and the steps after it the same. Something added, removed or moved needs the
  // step, which finds its contacts and wakes what it touches.
  if (skipAtRest_ && !moved && !bodiesChanged_ && !AnyAwake()) return;
  for (int i = 0; i < steps; ++i) {
    library_->world.Step(kFixedStep, kVelocityIterations, kPositionIterations);
    ++simulatedSteps_;
  }
  bodiesChanged_ = false;
  WriteBackPoses();
}

bool PhysicsWorld::AnyAwake() const {
  for (const b2Body* body = library_->world.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_staticBody && body->IsAwake()) return true;
  }
  return false;
}

bool PhysicsWorld::FollowMovedTransforms() {
  bool movedAny = false;
  for (PhysicsBody* body : bodies_) {
    const Transform& transform = body->transform();
    const std::uint64_t stamp = transform.worldStamp();
    if (stamp == body->syncedStamp_) continue;
    body->syncedStamp_ = stamp;
    const Vec3 at = transform.position();
    const Vec2 position{at.x, at.y};
    const float angle = transform.worldAngleZ();
    if (!Moved(position, body->syncedPosition_, angle, body->syncedAngle_)) continue;
    b2Body* simulated = library_->Body(body->id_);
    if (!simulated) continue;
    simulated->SetTransform(b2Vec2(position.x, position.y), angle / kDegreesPerRadian);
    simulated->SetAwake(true);
    body->syncedPosition_ = position;
    body->syncedAngle_ = angle;
    movedAny = true;
  }
  return movedAny;
}

void PhysicsWorld::WriteBackPoses() {
  for (PhysicsBody* body : bodies_) {
    const b2Body* simulated = library_->Body(body->id_);
    if (!simulated || simulated->GetType() == b2_staticBody) continue;
    const b2Vec2 position = simulated->GetPosition();
    // A sleeping body has not moved since it was last written, save the step it fell asleep in.
    if (!simulated->IsAwake() && position.x == body->syncedPosition_.x &&
        position.y == body->syncedPosition_.y) {
      continue;
    }
    const float angle = simulated->GetAngle() * kDegreesPerRadian;
    Transform& transform = body->transform();
    transform.SetPosition({position.x, position.y, transform.position().z});
    transform.SetRotation(Quat::AboutZ(angle));
    body->syncedPosition_ = {position.x, position.y};
    body->syncedAngle_ = angle;
    body->syncedStamp_ = transform.worldStamp();
  }
}

}  // namespace engine
