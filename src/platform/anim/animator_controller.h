// Sprite animators: the states an object's picture can be in (frames at a rate, keyed moves of
// its local transform and colour), the parameters the game sets, and the transitions those
// parameters drive. AnimatorController is the parsed file, shared and never changed; its
// parser is in animator_controller_parser.cpp, and one object's run through it is an
// AnimatorPlayback (animator_playback.h).
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/pose_keys.h"
#include "platform/core/math.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Int };

// The id a parameter or state name is known by: FNV-1a, 32 bits, stable across runs.
int AnimatorHash(std::string_view name);

// "trigger", "bool" or "int", as the file names the type.
const char* AnimatorParameterTypeName(AnimatorParameterType type);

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
  PoseTracks keys;   // in seconds of the state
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

}  // namespace engine
