// One object's run through an animator file: the parameter values it holds, the state it is
// in and the time it has spent there, and the pose that gives.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/math.h"

namespace engine {

// What the animator shows at one moment; an absent channel is left as it is.
struct AnimatorPose {
  std::string_view sprite;  // the frame's sprite name, empty when hidden
  bool showsSprite = false;
  std::optional<Vec3> position, scale;
  std::optional<Color> color;
};

class AnimatorPlayback {
 public:
  // Starts in the default state. A null controller (a file that failed to load, already
  // logged) plays an empty animator that shows nothing.
  explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

  void SetTrigger(int id);
  void ResetTrigger(int id);
  void SetBool(int id, bool value);
  bool GetBool(int id) const;
  void SetInteger(int id, int value);
  int GetInteger(int id) const;

  // Enters the state at once, from its start.
  void Play(int stateId);
  // Takes at most one transition ("Any" first), entering its target at time 0, then advances
  // the (possibly new) state's time by `seconds`.
  void Advance(float seconds);

  int CurrentStateId() const { return State().id; }
  std::string_view CurrentStateName() const { return State().name; }
  float StateTime() const { return static_cast<float>(time_); }
  // Time over the state's length; 0 for a state of no length.
  float NormalizedTime() const;
  // The frame and keyed values at the current time.
  AnimatorPose Pose() const;

  bool HasParameter(int id) const { return controller_->FindParameter(id) >= 0; }
  bool HasState(int id) const { return controller_->FindState(id) >= 0; }
  const AnimatorController& controller() const { return *controller_; }

 private:
  const AnimatorState& State() const { return controller_->states()[state_]; }
  // The parameter's index when `id` names one of `type`; otherwise reports it and gives -1.
  int ParameterOfType(int id, AnimatorParameterType type, std::string_view use) const;
  bool Holds(const AnimatorCondition& condition) const;
  bool CanTake(const AnimatorTransition& transition) const;
  // The first transition that may be taken now: "Any" ones first, each group in file order.
  const AnimatorTransition* NextTransition() const;
  void Take(const AnimatorTransition& transition);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<int> values_;  // by parameter index; triggers and bools as 0 or 1
  int state_ = 0;
  double time_ = 0;  // double: an idle loop runs for as long as the game stays open
};

}  // namespace engine
