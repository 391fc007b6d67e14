// Value tweens: a colour or a world position animated from its current value to a target
// over a duration, with the engine's default easing (ease-out quadratic, see easing.h) and an
// optional completion callback. A tween belongs to an object and ends with it; starting one
// gives a handle that can stop it early.
//
// The first frame's rule: a tween started during frame k first moves in frame k + 1, by that
// frame's game time; it lands exactly on its target, and calls back, on the first frame whose
// accumulated time reaches its duration.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/slot_table.h"
#include "platform/time/clock.h"

namespace engine {

class GameObject;
class TweenPlayer;
class TweenSystem;

// Names a started tween: IsAlive() while it runs, Stop() ends it where it stands, without its
// callback. A handle to a tween that has landed, or to a world that is gone, does nothing.
using TweenHandle = SlotHandle<TweenSystem>;

class TweenSystem : public Entity {
 public:
  explicit TweenSystem(const Clock& clock) : clock_(clock) {}

  // Moves `target`'s world position from where it stands now to `to`.
  TweenHandle MovePosition(GameObject& target, Vec3 to, float duration,
                           std::function<void()> onComplete = {});
  // Animates a colour owned by `owner`; `apply` receives every new value.
  TweenHandle AnimateColor(GameObject& owner, Color from, Color to, float duration,
                           std::function<void(Color)> apply, std::function<void()> onComplete = {});

  void StopOwnedBy(const GameObject& owner);
  void Advance();
  std::size_t ActiveCount() const { return tweens_.size(); }

  // Tween players advance here while they are enabled.
  void AddPlayer(TweenPlayer& player);
  void RemovePlayer(TweenPlayer& player);

 private:
  friend class SlotHandle<TweenSystem>;
  struct Tween {
    Ref<GameObject> owner;
    bool isPosition = false;
    Vec3 fromPosition, toPosition;
    Color fromColor, toColor;
    std::function<void(Color)> applyColor;
    std::function<void()> onComplete;
    float duration = 0;
    double elapsed = 0;  // a float sum of 1/60 s frames falls short of two seconds
    std::uint64_t startFrame = 0;
  };
  TweenHandle Begin(Tween tween);
  void AdvanceTween(std::uint32_t index);
  bool IsAlive(std::uint32_t index, std::uint32_t generation) const;
  void Stop(std::uint32_t index, std::uint32_t generation);

  const Clock& clock_;
  SlotTable<Tween> tweens_;
  std::vector<Ref<TweenPlayer>> players_;
  std::vector<Ref<TweenPlayer>> playerScratch_;
};

}  // namespace engine
