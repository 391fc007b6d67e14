/*
 * Forwards parameter and state calls to an optional playback, and copies the pose it gives onto
 * the renderer and local transform of the same object. A changed parameter applies no pose by
 * itself; the picture follows at the next Update. Without a playback the setters do nothing and
 * the getters give false, 0 or an empty name.
 */
#include "platform/anim/sprite_animator.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"

namespace engine {

SpriteAnimator::SpriteAnimator(std::shared_ptr<const AnimatorController> controller) {
  // Without data the animator keeps its parameters to itself and animates nothing.
  if (controller) playback_.emplace(std::move(controller));
}

void SpriteAnimator::SetTrigger(int id) {
  if (playback_) playback_->SetTrigger(id);
}
void SpriteAnimator::ResetTrigger(int id) {
  if (playback_) playback_->ResetTrigger(id);
}
void SpriteAnimator::SetBool(int id, bool value) {
  if (playback_) playback_->SetBool(id, value);
}
bool SpriteAnimator::GetBool(int id) const {
  return playback_ && playback_->GetBool(id);
}
void SpriteAnimator::SetInteger(int id, int value) {
  if (playback_) playback_->SetInteger(id, value);
}
int SpriteAnimator::GetInteger(int id) const {
  return playback_ ? playback_->GetInteger(id) : 0;
}

void SpriteAnimator::Play(int stateId) {
  if (!playback_) return;
  playback_->Play(stateId);
  ApplyPose();
}

std::string_view SpriteAnimator::currentStateName() const {
  return playback_ ? playback_->CurrentStateName() : std::string_view{};
}

bool SpriteAnimator::IsInState(std::string_view name) const {
  // Testing for a playback first keeps an empty name from matching an animator without data.
  return playback_ && playback_->CurrentStateName() == name;
}

void SpriteAnimator::Awake() {
  ApplyPose();
}

void SpriteAnimator::Update() {
  if (!playback_) return;
  // Time moves before the pose is read, so a transition taken in this step shows in the same
  // frame.
  playback_->Advance(world().clock().deltaTime);
  ApplyPose();
}

void SpriteAnimator::ApplyPose() {
  if (!playback_) return;
  AnimatorPose pose = playback_->Pose();
  if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
    // A hidden frame still sends an empty name, so the renderer is told of the change.
    sprite->SetSprite(pose.showsSprite ? pose.sprite : std::string_view{});
    if (pose.color) sprite->color = *pose.color;
  }
  if (pose.position) transform().SetLocalPosition(*pose.position);
  if (pose.scale) transform().SetLocalScale(*pose.scale);
}

}  // namespace engine
