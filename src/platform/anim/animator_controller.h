// Sprite animators: the states an object's picture can be in (frames at a rate, keyed moves of
// its local transform and colour), the parameters the game sets, and the transitions those
// parameters drive. AnimatorController is the parsed file, shared and never changed;
// AnimatorPlayback is one object's run through it.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/key_track.h"

namespace engine {

// The id a parameter or state name is known by: FNV-1a, 32 bits, stable across runs.
int AnimatorHash(std::string_view name);

// What the animator shows at one moment; an absent channel is left as it is.
struct AnimatorPose {
  std::string_view sprite;  // the frame's sprite name, empty when hidden
  bool showsSprite = false;
  std::optional<Vec3> position, scale;
  std::optional<Color> color;
};

enum class AnimatorParameterType { Trigger, Bool, Int };

struct AnimatorParameter {
  std::string name;
  int id = 0;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  int defaultValue = 0;  // a bool as 0 or 1; triggers start unset
};

struct AnimatorState {
  std::string name;
  int id = 0;
  float fps = 0;
  bool loop = false;
  std::vector<std::string> frames;
  float length = 0;  // seconds: the duration when given, else frames / fps
  KeyTrack<Vec3> position, scale;
  KeyTrack<Color> color;
};

struct AnimatorCondition {
  enum class Test { TriggerSet, Equals, NotEquals, Greater, Less };
  int parameter = 0;  // index into the controller's parameters
  Test test = Test::TriggerSet;
  int operand = 0;  // a bool compares as 0 or 1
};

struct AnimatorTransition {
  static constexpr int kFromAny = -1;
  int from = kFromAny;  // index into the controller's states, or kFromAny
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalized time of `from` before which it waits
  bool canTransitionToSelf = true;
};

class AnimatorController {
 public:
  // Parses the JSON; on failure returns null and logs one error line naming `sourceName` and
  // the fault.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                         std::string_view sourceName);
  // Reads and parses the file; logs when it is missing.
  static std::shared_ptr<const AnimatorController> Load(const std::string& path);

  const std::string& sourceName() const { return sourceName_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  // In file order.
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }

  // Indices by id, or -1.
  int FindParameter(int id) const;
  int FindState(int id) const;

  // Logs a misused id (unknown, or the wrong kind of parameter) the first time only, so a
  // fault repeated every frame costs one line.
  void ReportIdOnce(int id, std::string_view fault) const;

 private:
  friend class AnimatorControllerParser;

  std::string sourceName_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = 0;
  mutable std::set<int> reportedIds_;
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
