// The sprite animator as a component: drives the sprite and the local transform of its object
// from an animator file's states, by named (or hashed) parameters.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/anim/animator_playback.h"
#include "platform/core/component.h"

namespace engine {

class SpriteAnimator : public Component {
 public:
  explicit SpriteAnimator(std::shared_ptr<const AnimatorController> controller);

  static int StringToHash(std::string_view name) { return AnimatorHash(name); }

  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetInteger(int id, int value);
  int GetInteger(int id) const;
  // Enters the state at once, from its start, and shows its first pose.
  void Play(int stateId);
  void Play(std::string_view name) { Play(StringToHash(name)); }

  // Empty when the animator has no data.
  std::string_view currentStateName() const;
  bool IsInState(std::string_view name) const;
  const AnimatorPlayback* playback() const { return playback_ ? &*playback_ : nullptr; }

  void Awake() override;
  void Update() override;

 private:
  void ApplyPose();
  std::optional<AnimatorPlayback> playback_;
};

}  // namespace engine
