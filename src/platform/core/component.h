// A component: a piece of behaviour attached to a scene object, living and dying with it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Entity {
 public:
  Component() = default;
  ~Component() override = default;

  // The lifecycle, called by the world: Awake when the component first becomes active
  // (after a scene is assembled, or inside the clone call), OnEnable/OnDisable on activation
  // changes, Start before its first frame, Update and LateUpdate every frame, BeforeDraw once
  // everything that moves things this frame has run (routines, tweens) and just before the
  // frame is drawn, OnDestroy when it goes.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override one of the per-frame passes is called once for it and
  // left out of it from then on: a pile of carrots at rest costs its frames nothing.
  virtual void Update() { LeavePass(kUpdatePass); }
  virtual void LateUpdate() { LeavePass(kLateUpdatePass); }
  // For what must match the frame as it is drawn, such as the water filling the camera's view
  // after the camera's glide has moved it.
  virtual void BeforeDraw() { LeavePass(kBeforeDrawPass); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return enabledCalled_; }

  // Takes over a routine whose first step has already run (it runs inside the call that made
  // it); the routine ends with this component.
  RoutineHandle StartRoutine(Routine routine);
  // Calls `call` after `delay` seconds of game time, unless this component goes first.
  void Invoke(float delay, std::function<void()> call);

 private:
  friend class World;
  friend class GameObject;
  static constexpr std::uint8_t kUpdatePass = 1;
  static constexpr std::uint8_t kLateUpdatePass = 2;
  static constexpr std::uint8_t kBeforeDrawPass = 4;
  void LeavePass(std::uint8_t pass);

  GameObject* owner_ = nullptr;
  std::uint8_t passesLeft_ = 0;  // the passes it has nothing to do in
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran more recently than OnDisable
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace engine
