/*
 * Runs one object through a shared controller. The game sets parameters by id, Advance lets them
 * drive at most one transition and then adds the elapsed time, and Pose turns the current state
 * and its time into a sprite and keyed values. Parameters, state and time belong to each playback,
 * while names, frames and keys stay in the controller. A changed parameter therefore has no effect
 * on the pose until the next Advance, whereas Play switches the state immediately.
 */
#include "platform/anim/animator_playback.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {
namespace {

// Fixed steps of game time add up a hair short of the moment they should reach.
constexpr double kFrameTolerance = 1e-4;
// Measured in state lengths, not seconds: an exitTime of 1 is met from about 0.99999 on.
constexpr double kExitTolerance = 1e-5;

// What a playback runs when its file failed to load: one state that shows nothing.
std::shared_ptr<const AnimatorController> EmptyController() {
  // Parsed once and shared by all playbacks without a file. The text must stay valid for the
  // parser, because the constructor dereferences the result without a check.
  static const auto empty = AnimatorController::Parse(
      R"({"defaultState": "Empty", "states": [{"name": "Empty"}]})", "(failed to load)");
  return empty;
}

}  // namespace

// state_ is initialised from controller_, not from the parameter, which may be null or already
// moved from. This relies on controller_ being declared before state_ in the class.
AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(controller ? std::move(controller) : EmptyController()),
      state_(controller_->defaultState()) {
  for (const auto& parameter : controller_->parameters()) {
    values_.push_back(parameter.type == AnimatorParameterType::Trigger ? 0
                                                                       : parameter.defaultValue);
  }
}

// The setters and getters go through here, so a wrong id costs a log line and has no other effect:
// setters change nothing, and getters give false or 0.
int AnimatorPlayback::ParameterOfType(int id, AnimatorParameterType type,
                                      std::string_view use) const {
  const int index = controller_->FindParameter(id);
  if (index < 0) {
    controller_->ReportIdOnce(id,
                              std::string(use) + ": no parameter with id " + std::to_string(id));
    return -1;
  }
  const AnimatorParameter& parameter = controller_->parameters()[index];
  if (parameter.type != type) {
    controller_->ReportIdOnce(id, std::string(use) + ": parameter \"" + parameter.name +
                                      "\" is a " + AnimatorParameterTypeName(parameter.type) +
                                      ", not a " + AnimatorParameterTypeName(type));
    return -1;
  }
  return index;
}

void AnimatorPlayback::SetTrigger(int id) {
  int index = ParameterOfType(id, AnimatorParameterType::Trigger, "SetTrigger");
  if (index >= 0) values_[index] = 1;
}

void AnimatorPlayback::ResetTrigger(int id) {
  int index = ParameterOfType(id, AnimatorParameterType::Trigger, "ResetTrigger");
  if (index >= 0) values_[index] = 0;
}

void AnimatorPlayback::SetBool(int id, bool value) {
  int index = ParameterOfType(id, AnimatorParameterType::Bool, "SetBool");
  if (index >= 0) values_[index] = value ? 1 : 0;
}

bool AnimatorPlayback::GetBool(int id) const {
  int index = ParameterOfType(id, AnimatorParameterType::Bool, "GetBool");
  return index >= 0 && values_[index] != 0;
}

void AnimatorPlayback::SetInteger(int id, int value) {
  int index = ParameterOfType(id, AnimatorParameterType::Int, "SetInteger");
  if (index >= 0) values_[index] = value;
}

int AnimatorPlayback::GetInteger(int id) const {
  int index = ParameterOfType(id, AnimatorParameterType::Int, "GetInteger");
  return index >= 0 ? values_[index] : 0;
}

// Restarts the state even when it is already the current one. Parameters are left alone, so a
// trigger set earlier can still fire on the next Advance.
void AnimatorPlayback::Play(int stateId) {
  const int index = controller_->FindState(stateId);
  if (index < 0) {
    controller_->ReportIdOnce(stateId, "Play: no state with id " + std::to_string(stateId));
    return;
  }
  state_ = index;
  time_ = 0;
}

bool AnimatorPlayback::Holds(const AnimatorCondition& condition) const {
  const int value = values_[condition.parameter];
  switch (condition.test) {
    case AnimatorCondition::Test::TriggerSet:
      return value != 0;
    case AnimatorCondition::Test::Equals:
      return value == condition.operand;
    case AnimatorCondition::Test::NotEquals:
      return value != condition.operand;
    case AnimatorCondition::Test::Greater:
      return value > condition.operand;
    case AnimatorCondition::Test::Less:
      return value < condition.operand;
  }
  return false;
}

// canTransitionToSelf matters only for "Any" transitions; one that names the same state as source
// and target is not held back by it.
bool AnimatorPlayback::CanTake(const AnimatorTransition& transition) const {
  if (transition.from == AnimatorTransition::kFromAny && transition.to == state_ &&
      !transition.canTransitionToSelf) {
    return false;
  }
  if (transition.exitTime) {
    // A state of no length has played out as soon as it starts.
    const float length = State().length;
    // time_ is not wrapped for loops, so an exitTime of 2 on a looping state waits for two full
    // passes.
    if (length > 0 && time_ / length + kExitTolerance < *transition.exitTime) return false;
  }
  return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                     [this](const AnimatorCondition& condition) { return Holds(condition); });
}

// Clears just the triggers this transition tested. Others that are set stay set until a transition
// uses them or ResetTrigger is called.
void AnimatorPlayback::Take(const AnimatorTransition& transition) {
  for (const auto& condition : transition.conditions) {
    if (condition.test == AnimatorCondition::Test::TriggerSet) values_[condition.parameter] = 0;
  }
  state_ = transition.to;
  time_ = 0;
}

const AnimatorTransition* AnimatorPlayback::NextTransition() const {
  for (int from : {AnimatorTransition::kFromAny, state_}) {
    for (const auto& transition : controller_->transitions()) {
      if (transition.from == from && CanTake(transition)) return &transition;
    }
  }
  return nullptr;
}

void AnimatorPlayback::Advance(float seconds) {
  // A single transition per call means that two states whose conditions both hold cannot bounce
  // back and forth endlessly within one step.
  if (const AnimatorTransition* transition = NextTransition()) Take(*transition);
  time_ += std::max(seconds, 0.0f);
}

// Keeps growing past 1, also in a loop: 1.25 s in a state of 0.5 s gives 2.5.
float AnimatorPlayback::NormalizedTime() const {
  const float length = State().length;
  return length > 0 ? static_cast<float>(time_ / length) : 0.0f;
}

AnimatorPose AnimatorPlayback::Pose() const {
  const AnimatorState& state = State();
  AnimatorPose pose;
  pose.showsSprite = !state.frames.empty();
  if (pose.showsSprite) {
    const auto count = static_cast<long long>(state.frames.size());
    // At 12 fps, steps that add up to 0.2499999 s give 2.9999988; the tolerance lifts this over 3,
    // so frame 3 shows on time. A rate of 0 holds the first frame.
    const long long frame =
        state.fps > 0 ? static_cast<long long>(std::floor(time_ * state.fps + kFrameTolerance)) : 0;
    // With 4 frames, frame number 9 shows index 1 in a loop and stays on index 3 otherwise. The
    // sprite is a view into the controller's string, so it must not outlive the controller.
    pose.sprite = state.frames[state.loop ? frame % count : std::min(frame, count - 1)];
  }
  // Wrapped as a double before narrowing, so keys stay smooth after hours of looping. Keys repeat
  // by the state's length but sprites by frame count: 4 frames at 8 fps with a duration of 1 s
  // show twice per pass of the keys.
  const double keyTime =
      state.loop && state.length > 0 ? std::fmod(time_, static_cast<double>(state.length)) : time_;
  const auto t = static_cast<float>(keyTime);
  if (!state.keys.position.empty()) pose.position = state.keys.position.Sample(t);
  if (!state.keys.scale.empty()) pose.scale = state.keys.scale.Sample(t);
  if (!state.keys.color.empty()) pose.color = state.keys.color.Sample(t);
  return pose;
}

}  // namespace engine
