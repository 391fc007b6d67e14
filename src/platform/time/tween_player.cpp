/*
 * Drives one object's transform and sprite colour from a clip. Enabling registers the player with
 * the world's tween system, which then calls Advance with game seconds; disabling takes it out
 * again. Advance moves factor_, the normalized play position, by the clip's style, and Apply
 * writes the sampled pose.
 */
#include "platform/time/tween_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween.h"
#include "platform/time/tween_clip.h"

namespace engine {
namespace {
// Fixed steps of game time add up a hair short of a clip's end; this close counts as there.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void TweenPlayer::OnEnable() {
  world().tweens().AddPlayer(*this);
}
void TweenPlayer::OnDisable() {
  world().tweens().RemovePlayer(*this);
}

// Leaves factor_ alone: reversed at 0.4, the play runs from 0.4 down to 0.
void TweenPlayer::Play(bool forward) {
  forward_ = forward;
  SetEnabled(true);
}

float TweenPlayer::duration() const {
  return clip_ ? clip_->duration() : 0.0f;
}

// Shows the pose even while the player is disabled, and does not start it.
void TweenPlayer::SetNormalizedTime(float t) {
  factor_ = std::clamp(t, 0.0f, 1.0f);
  Apply();
}

void TweenPlayer::Advance(float seconds) {
  if (!clip_) {
    SetEnabled(false);
    return;
  }
  // 0.02 s of a 0.5 s clip is a step of 0.04. A clip without length takes a whole pass in one
  // step.
  double step = clip_->duration() > 0 ? seconds / static_cast<double>(clip_->duration()) : 1.0;
  factor_ += forward_ ? step : -step;
  bool finished = false;
  switch (clip_->style()) {
    case TweenStyle::Once:
      finished = forward_ ? factor_ + kEndTolerance >= 1.0 : factor_ <= kEndTolerance;
      if (finished) factor_ = forward_ ? 1.0 : 0.0;
      break;
    case TweenStyle::Loop:
      // Wraps both ways: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
      factor_ -= std::floor(factor_);
      break;
    case TweenStyle::PingPong:
      if (factor_ > 1.0f || factor_ < 0.0f) {
        // Reflects the excess instead of losing it: 1.2 becomes 0.8 and -0.2 becomes 0.2, with the
        // direction flipped.
        factor_ = factor_ > 1.0f ? 2.0f - factor_ : -factor_;
        forward_ = !forward_;
      }
      break;
  }
  // Before the disabling below, so the end pose is shown.
  Apply();
  // A one-shot play that reached its end stops, so enabling it again plays it again.
  if (finished) SetEnabled(false);
}

void TweenPlayer::Apply() {
  if (!clip_) return;
  ClipPose pose = clip_->Sample(static_cast<float>(factor_));
  Transform& t = transform();
  if (pose.position) t.SetLocalPosition(*pose.position);
  if (pose.scale) t.SetLocalScale(*pose.scale);
  if (pose.color) {
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->color = *pose.color;
  }
}

}  // namespace engine
