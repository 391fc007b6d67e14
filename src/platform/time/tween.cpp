#include "platform/time/tween.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/time/tween_clip.h"
#include "platform/time/tween_player.h"

namespace engine {

float DefaultEase(float t) {
  return EaseOutQuad(t);
}

void TweenSystem::Begin(Tween tween) {
  tween.startFrame = clock_.frameCount;
  tweens_.push_back(std::move(tween));
}

void TweenSystem::MovePosition(GameObject& target, Vec3 to, float duration,
                               std::function<void()> onComplete) {
  Tween tween;
  tween.owner = Ref<GameObject>(target);
  tween.isPosition = true;
  tween.fromPosition = target.transform().position();
  tween.toPosition = to;
  tween.duration = duration;
  tween.onComplete = std::move(onComplete);
  Begin(std::move(tween));
}

void TweenSystem::AnimateColor(GameObject& owner, Color from, Color to, float duration,
                               std::function<void(Color)> apply, std::function<void()> onComplete) {
  Tween tween;
  tween.owner = Ref<GameObject>(owner);
  tween.fromColor = from;
  tween.toColor = to;
  tween.applyColor = std::move(apply);
  tween.duration = duration;
  tween.onComplete = std::move(onComplete);
  Begin(std::move(tween));
}

void TweenSystem::StopOwnedBy(const GameObject& owner) {
  // Marked, not erased: this may run from a callback in the middle of Advance.
  Ref<GameObject> handle(const_cast<GameObject*>(&owner));
  for (Tween& tween : tweens_) {
    if (tween.owner == handle) {
      tween.owner.Reset();
      tween.applyColor = nullptr;
      tween.onComplete = nullptr;
    }
  }
}

void TweenSystem::Advance() {
  // By index over the tweens that existed at the start: callbacks may start new ones.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
    if (tweens_[i].startFrame == clock_.frameCount) continue;
    GameObject* owner = tweens_[i].owner.Get();
    if (!owner) continue;
    Tween& tween = tweens_[i];
    tween.elapsed += clock_.deltaTime;
    bool finished = tween.elapsed + 1e-6 >= tween.duration;
    float t = finished ? 1.0f : DefaultEase(static_cast<float>(tween.elapsed / tween.duration));
    if (tween.isPosition) {
      owner->transform().SetPosition(finished ? tween.toPosition
                                              : Lerp(tween.fromPosition, tween.toPosition, t));
    } else if (tween.applyColor) {
      // The setter may start tweens and move the vector: `tween` is not used after it.
      tween.applyColor(finished ? tween.toColor : Lerp(tween.fromColor, tween.toColor, t));
    }
    if (finished) {
      tweens_[i].owner.Reset();  // removed below; the callback may add tweens too
      std::function<void()> onComplete = std::move(tweens_[i].onComplete);
      if (onComplete) onComplete();
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const Tween& t) { return !t.owner.IsAlive(); }),
                tweens_.end());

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
