// A tween player: an authored animation of its object's local position, local scale and sprite
// colour. Enabling it plays it; it plays forward or backward from where it stands, can be set
// to a normalized time, and disables itself when a one-shot play reaches its end.
#pragma once

#include <memory>

#include "platform/core/component.h"

namespace engine {

class TweenClip;

class TweenPlayer : public Component {
 public:
  TweenPlayer() { SetEnabled(false); }
  explicit TweenPlayer(std::shared_ptr<const TweenClip> clip) : clip_(std::move(clip)) {
    SetEnabled(false);
  }

  void OnEnable() override;
  void OnDisable() override;

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Jumps to that point of the animation (0 start, 1 end) and shows it at once.
  void SetNormalizedTime(float t);
  float normalizedTime() const { return static_cast<float>(factor_); }
  bool playsForward() const { return forward_; }
  float duration() const;

  // Moves the animation on by game seconds; called by the tween system while enabled.
  void Advance(float seconds);

 private:
  void Apply();

  std::shared_ptr<const TweenClip> clip_;
  bool forward_ = true;
  double factor_ = 0;  // summed frame by frame: a float sum drifts off a long clip's end
};

}  // namespace engine
