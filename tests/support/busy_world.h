// A level at its busiest, shared by the allocation test and the engine benchmark: many objects
// with two components each. One turns its object a little every frame; the other runs a
// routine that waits frame after frame and keeps its object hopping with a position tween that
// starts again whenever it lands.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"
#include "platform/time/tween.h"

namespace testing_support {

inline constexpr float kHopSeconds = 0.25f;

class Spinner : public engine::Component {
 public:
  void Update() override {
    angle_ += world().clock().deltaTime * 90.0f;
    if (angle_ >= 360.0f) angle_ -= 360.0f;
    transform().SetLocalRotation(engine::Quat::AboutZ(angle_));
  }

 private:
  float angle_ = 0;
};

class Hopper : public engine::Component {
 public:
  void Start() override {
    StartRoutine(CountFrames(&frames_));
    Hop();
  }
  int frames() const { return frames_; }
  int hops() const { return hops_; }

 private:
  static engine::Routine CountFrames(int* frames) {
    for (;;) {
      co_await engine::NextFrame{};
      ++*frames;
    }
  }
  // Up half a tile, then down again, for ever.
  void Hop() {
    ++hops_;
    const float lift = hops_ % 2 == 1 ? 0.5f : -0.5f;
    const engine::Vec3 target = transform().position() + engine::Vec3{0, lift, 0};
    world().tweens().MovePosition(gameObject(), target, kHopSeconds, [this] { Hop(); });
  }

  int frames_ = 0;
  int hops_ = 0;
};

inline void BuildBusyWorld(engine::World& world, int objects) {
  for (int i = 0; i < objects; ++i) {
    engine::GameObject& object = world.CreateObject("hopper");
    object.transform().SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
    object.AddComponent<Spinner>();
    object.AddComponent<Hopper>();
  }
}

}  // namespace testing_support
