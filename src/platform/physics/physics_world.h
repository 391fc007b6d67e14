// The one physics world of a World: rigid bodies in the x-y plane, stepped at a fixed rate from
// game time, their poses written back to their objects' transforms. The simulation library
// stays inside physics_world.cpp; bodies are known here by plain ids.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class PhysicsBody;
struct PhysicsShapeDesc;

enum class BodyType { Static, Dynamic };

class PhysicsWorld {
 public:
  // Game seconds per simulation step; a frame runs as many whole steps as its time holds.
  static constexpr float kFixedStep = 1.0f / 60.0f;
  // A frame never runs more steps than this (a long frame is clamped by the app too).
  static constexpr int kMaxStepsPerFrame = 8;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Called by the world once a frame with the frame's game time: bodies moved by game code
  // follow their transforms, the whole steps due run, and the moving bodies' poses go back to
  // their transforms. Paused game time steps nothing. While every body sleeps and nothing was
  // added, removed or moved, a step would change nothing, and the simulation is not asked for
  // it (the step still counts).
  void Simulate(float deltaTime);
  // Off: every step due is run, asleep or not (tests comparing the two ways).
  void SetSkipStepsAtRest(bool skip) { skipAtRest_ = skip; }

  void SetGravity(Vec2 gravity);
  std::size_t BodyCount() const { return bodies_.size(); }
  // Bodies still moving; resting ones are put to sleep and cost nothing.
  std::size_t AwakeBodyCount() const;
  std::uint64_t stepCount() const { return stepCount_; }
  // The steps the simulation ran, less those skipped at rest.
  std::uint64_t simulatedStepCount() const { return simulatedSteps_; }

  // Used by PhysicsBody and PhysicsShape.
  std::uint32_t CreateBody(PhysicsBody& body, Vec2 position, float angleDegrees);
  void DestroyBody(PhysicsBody& body, std::uint32_t id);
  void AddShape(std::uint32_t id, const PhysicsShapeDesc& shape);
  bool IsAwake(std::uint32_t id) const;
  Vec2 Velocity(std::uint32_t id) const;

 private:
  struct Library;
  // True when game code moved a body.
  bool FollowMovedTransforms();
  void WriteBackPoses();
  bool AnyAwake() const;

  std::unique_ptr<Library> library_;
  std::vector<PhysicsBody*> bodies_;
  double pending_ = 0;  // game seconds not yet stepped
  std::uint64_t stepCount_ = 0;
  std::uint64_t simulatedSteps_ = 0;
  bool skipAtRest_ = true;
  // A body or shape came or went since the last step: the next one finds their contacts.
  bool bodiesChanged_ = false;
};

}  // namespace engine
