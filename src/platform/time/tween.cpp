/*
 * Keeps running position and colour tweens in a slot table and steps them once per Advance,
 * followed by the registered tween players. MovePosition and AnimateColor fill in a Tween and pass
 * it to Begin, which stamps the current frame and returns a handle of slot index and generation.
 * Setters and completion callbacks run in the middle of the pass and may start or stop tweens, so
 * nothing held across such a call may be a reference into the table.
 */
#include "platform/time/tween.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/time/easing.h"
#include "platform/time/tween_player.h"

namespace engine {

TweenHandle TweenSystem::Begin(Tween tween) {
  tween.startFrame = clock_.frameCount;
  const auto key = tweens_.Add(std::move(tween));
  return TweenHandle(*this, key.index, key.generation);
}

TweenHandle TweenSystem::MovePosition(GameObject& target, Vec3 to, float duration,
                                      std::function<void()> onComplete) {
  Tween tween;
  tween.owner = Ref<GameObject>(target);
  tween.isPosition = true;
  // The start is captured now, not on the first step, so anything else that moves the target
  // meanwhile is overwritten.
  tween.fromPosition = target.transform().position();
  tween.toPosition = to;
  tween.duration = duration;
  tween.onComplete = std::move(onComplete);
  return Begin(std::move(tween));
}

TweenHandle TweenSystem::AnimateColor(GameObject& owner, Color from, Color to, float duration,
                                      std::function<void(Color)> apply,
                                      std::function<void()> onComplete) {
  Tween tween;
  tween.owner = Ref<GameObject>(owner);
  tween.fromColor = from;
  tween.toColor = to;
  tween.applyColor = std::move(apply);
  tween.duration = duration;
  tween.onComplete = std::move(onComplete);
  return Begin(std::move(tween));
}

// The generation is checked before the slot is read. A tween whose owner is gone already counts as
// dead, though its entry stays until AdvanceTween removes it.
bool TweenSystem::IsAlive(std::uint32_t index, std::uint32_t generation) const {
  return tweens_.Contains(index, generation) && tweens_[index].owner.IsAlive();
}

void TweenSystem::Stop(std::uint32_t index, std::uint32_t generation) {
  if (tweens_.Contains(index, generation)) tweens_.Remove(index);
}

// The removed tweens' completion callbacks are dropped, not called.
void TweenSystem::StopOwnedBy(const GameObject& owner) {
  // A pass: this may run from a callback in the middle of Advance.
  const Ref<GameObject> handle(const_cast<GameObject*>(&owner));
  tweens_.Pass([&](std::uint32_t index) {
    if (tweens_[index].owner == handle) tweens_.Remove(index);
  });
}

void TweenSystem::AdvanceTween(std::uint32_t index) {
  // A tween begun earlier in this frame must not receive a deltaTime that covers time before it
  // existed.
  if (tweens_[index].startFrame == clock_.frameCount) return;
  GameObject* owner = tweens_[index].owner.Get();
  if (!owner) {
    tweens_.Remove(index);
    return;
  }
  const std::uint32_t generation = tweens_.generation(index);
  Tween& tween = tweens_[index];
  tween.elapsed += clock_.deltaTime;
  // The tolerance absorbs rounding in the summed frame times. A zero duration counts as finished
  // at once, so the division below is skipped.
  const bool finished = tween.elapsed + 1e-6 >= tween.duration;
  const float t = finished ? 1.0f : DefaultEase(static_cast<float>(tween.elapsed / tween.duration));
  if (tween.isPosition) {
    owner->transform().SetPosition(finished ? tween.toPosition
                                            : Lerp(tween.fromPosition, tween.toPosition, t));
  } else if (tween.applyColor) {
    // Held aside while it runs: the setter may start tweens, which moves the table, or stop
    // this one.
    const Color value = finished ? tween.toColor : Lerp(tween.fromColor, tween.toColor, t);
    std::function<void(Color)> apply = std::move(tween.applyColor);
    apply(value);
    // The index alone is not enough: the setter may have stopped this tween and a new one may hold
    // its slot. The lookup is repeated below because `tween` may dangle by now.
    if (!tweens_.Contains(index, generation)) return;
    tweens_[index].applyColor = std::move(apply);
  }
  if (finished) {
    std::function<void()> onComplete = std::move(tweens_[index].onComplete);
    tweens_.Remove(index);  // before the callback, which may start tweens of its own
    if (onComplete) onComplete();
  }
}

void TweenSystem::Advance() {
  // Tweens started during this pass wait for the next frame.
  tweens_.Pass([this](std::uint32_t index) { AdvanceTween(index); });

  // Iterates a copy, since a player that finishes disables itself, and OnDisable erases it from
  // players_.
  playerScratch_.assign(players_.begin(), players_.end());
  for (auto& handle : playerScratch_) {
    if (TweenPlayer* player = handle.Get()) player->Advance(clock_.deltaTime);
  }
}

void TweenSystem::AddPlayer(TweenPlayer& player) {
  players_.push_back(Ref<TweenPlayer>(player));
}

void TweenSystem::RemovePlayer(TweenPlayer& player) {
  Ref<TweenPlayer> handle(player);
  players_.erase(std::remove(players_.begin(), players_.end(), handle), players_.end());
}

}  // namespace engine
