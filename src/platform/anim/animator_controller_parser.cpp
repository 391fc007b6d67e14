// The animator file format, read into a controller.
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/anim/animator_controller.h"
#include "platform/anim/pose_keys.h"
#include "platform/core/number_range.h"
#include "platform/log/log.h"
#include "platform/storage/asset_json.h"

namespace engine {
namespace {

// A state that gives frames but no rate.
constexpr float kDefaultFps = 12;
// Beyond one picture per frame of a fast display, more frames a second show nothing more.
constexpr NumberRange kFramesPerSecond{0, 240};
// The normalized time of a state an exit waits for: a hundred loops at most.
constexpr NumberRange kExitTimes{0, 100};

// Gives the integer only when it fits an int. The JSON library reports true from is_number_integer
// for unsigned values too, so the unsigned test has to come first; values above INT_MAX are then
// compared without wrapping. 2147483647 is accepted, while 2147483648 and 1.0, which is stored as
// floating point, give nullopt.
std::optional<int> ReadInt(const AssetJson& value) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
  }
  return std::nullopt;
}

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

}  // namespace

// Reads the animator format into a controller, keeping the first fault it meets. Each part is
// read after the ones it names (parameters and states before transitions).
class AnimatorControllerParser {
 public:
  // Holds a reference, so the controller must outlive the parser.
  explicit AnimatorControllerParser(AnimatorController& controller) : c_(controller) {}

  // Fills the controller as it goes and stops at the first fault, which leaves it half filled;
  // Parse then drops it. Every lookup by name below searches what has been pushed so far, which is
  // why the order of the parts matters.
  bool Read(const AssetJson& root) {
    if (!root.is_object()) return Fail("the file is not a JSON object");
    const AssetJson* list = nullptr;
    if (!OptionalArray(root, "parameters", "the file", list)) return false;
    if (list) {
      for (const auto& parameter : *list) {
        if (!ReadParameter(parameter)) return false;
      }
    }
    // A missing "states" array passes here, but such a file still fails at defaultState, which
    // then has no state to name. A controller that was read successfully therefore has at least
    // one state.
    if (!OptionalArray(root, "states", "the file", list)) return false;
    if (list) {
      for (const auto& state : *list) {
        if (!ReadState(state)) return false;
      }
    }
    std::string defaultState;
    if (!RequiredString(root, "defaultState", "the file", defaultState)) return false;
    c_.defaultState_ = c_.FindState(AnimatorHash(defaultState));
    if (c_.defaultState_ < 0) return Fail("defaultState " + Quoted(defaultState) + " is no state");
    if (!OptionalArray(root, "transitions", "the file", list)) return false;
    if (list) {
      for (const auto& transition : *list) {
        if (!ReadTransition(transition)) return false;
      }
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false in every case, so a reader can record the fault and leave in one statement.
  bool Fail(std::string fault) {
    error_ = std::move(fault);
    return false;
  }

  // Member readers: an absent member keeps its default, one of the wrong type is a fault.
  bool OptionalArray(const AssetJson& object, const char* member, std::string_view where,
                     const AssetJson*& out) {
    // Read passes the same pointer for all three arrays. Without this reset, a file with no
    // "states" would have its parameters read a second time as states.
    out = nullptr;
    auto found = object.find(member);
    if (found == object.end()) return true;
    if (!found->is_array()) return Fail(std::string(where) + ": " + member + " must be an array");
    out = &*found;
    return true;
  }

  bool OptionalBool(const AssetJson& object, const char* member, std::string_view where,
                    bool& out) {
    auto found = object.find(member);
    if (found == object.end()) return true;
    // A member that is present but null counts as the wrong type, not as absent.
    if (!found->is_boolean()) return Fail(std::string(where) + ": " + member + " must be a bool");
    out = found->get<bool>();
    return true;
  }

  bool OptionalInRange(const AssetJson& object, const char* member, std::string_view where,
                       NumberRange range, std::optional<float>& out) {
    auto found = object.find(member);
    if (found == object.end()) return true;
    // The range is tested on the double, before the value is narrowed to float.
    if (!found->is_number() || !range.Holds(found->get<double>())) {
      return Fail(std::string(where) + ": " + member + " must be a number " + range.Describe());
    }
    // Reached only for a present, valid member, so whatever the caller put in `out` beforehand
    // serves as the default.
    out = found->get<float>();
    return true;
  }

  // Absence and a wrong type give the same fault. An empty string is accepted.
  bool RequiredString(const AssetJson& object, const char* member, std::string_view where,
                      std::string& out) {
    auto found = object.find(member);
    if (found == object.end() || !found->is_string()) {
      return Fail(std::string(where) + ": " + member + " must be a string");
    }
    out = found->get<std::string>();
    return true;
  }

  bool ReadParameter(const AssetJson& json) {
    if (!json.is_object()) return Fail("a parameter is not an object");
    AnimatorParameter parameter;
    std::string type;
    if (!RequiredString(json, "name", "a parameter", parameter.name)) return false;
    const std::string where = "parameter " + Quoted(parameter.name);
    if (!RequiredString(json, "type", where, type)) return false;
    parameter.id = AnimatorHash(parameter.name);
    // Ids are hashes of names, so this catches a repeated name as well as two different names that
    // happen to hash alike. Either would leave the later parameter out of reach, since the game
    // and the conditions find parameters by id.
    if (int same = c_.FindParameter(parameter.id); same >= 0) {
      return Fail(where + " has the same id as parameter " + Quoted(c_.parameters_[same].name));
    }
    auto fallback = json.find("default");
    const bool hasDefault = fallback != json.end();
    // A default written for a trigger is not looked at; the value stays 0.
    if (type == "trigger") {
      parameter.type = AnimatorParameterType::Trigger;
    } else if (type == "bool") {
      parameter.type = AnimatorParameterType::Bool;
      if (hasDefault && !fallback->is_boolean()) return Fail(where + ": default must be a bool");
      // The && binds tighter than the ?:, so an absent default gives 0 without touching
      // `fallback`, which is then the end iterator.
      parameter.defaultValue = hasDefault && fallback->get<bool>() ? 1 : 0;
    } else if (type == "int") {
      parameter.type = AnimatorParameterType::Int;
      // An absent default becomes 0, while a present one that is no int leaves `value` empty and
      // so becomes a fault.
      std::optional<int> value = hasDefault ? ReadInt(*fallback) : 0;
      if (!value) return Fail(where + ": default must be an integer");
      parameter.defaultValue = *value;
    } else {
      return Fail(where + ": unknown type " + Quoted(type));
    }
    // The position in this vector is the index that conditions store and that a playback uses for
    // its values, so entries must not be reordered or removed afterwards.
    c_.parameters_.push_back(std::move(parameter));
    return true;
  }

  bool ReadState(const AssetJson& json) {
    if (!json.is_object()) return Fail("a state is not an object");
    AnimatorState state;
    if (!RequiredString(json, "name", "a state", state.name)) return false;
    const std::string where = "state " + Quoted(state.name);
    state.id = AnimatorHash(state.name);
    if (int same = c_.FindState(state.id); same >= 0) {
      return Fail(where + " has the same id as state " + Quoted(c_.states_[same].name));
    }
    // The rate starts out filled, so it can be dereferenced below whether or not the file gives
    // one. The duration starts empty, which lets a missing duration be told apart from a duration
    // of 0.
    std::optional<float> fps = kDefaultFps, duration;
    const AssetJson* list = nullptr;
    if (!OptionalInRange(json, "fps", where, kFramesPerSecond, fps) ||
        !OptionalBool(json, "loop", where, state.loop) ||
        !OptionalInRange(json, "duration", where, kAuthoredSeconds, duration) ||
        !OptionalArray(json, "frames", where, list)) {
      return false;
    }
    state.fps = *fps;
    if (list) {
      for (const auto& frame : *list) {
        if (!frame.is_string()) return Fail(where + ": frame " + frame.dump() + " is not a string");
        state.frames.push_back(frame.get<std::string>());
      }
    }
    // A given duration wins over the frame count. Otherwise 6 frames at 12 fps last 6 / 12 = 0.5
    // s. With no duration and either no frames or a rate of 0, the length stays 0, which a
    // playback treats as already played out.
    if (duration) {
      state.length = *duration;
    } else if (!state.frames.empty() && state.fps > 0) {
      state.length = static_cast<float>(state.frames.size()) / state.fps;
      // A given duration was range-checked when read, but this quotient was not: a single frame at
      // 0.001 fps would last 1000 s.
      if (!kAuthoredSeconds.Holds(state.length)) {
        return Fail(where + ": its frames at this fps last longer than " +
                    FormatFloat(static_cast<float>(kAuthoredSeconds.high)) + " s");
      }
    }
    // Key times are held to the general range for seconds, not to this state's length, so a key
    // may lie beyond the end. A looping state with a length wraps its time before reaching such a
    // key; one that does not loop runs on to it.
    if (auto keys = json.find("keys"); keys != json.end()) {
      std::string fault;
      if (!ReadPoseKeys(*keys, kAuthoredSeconds, state.keys, fault)) {
        return Fail(where + ": " + fault);
      }
    }
    c_.states_.push_back(std::move(state));
    return true;
  }

  bool ReadTransition(const AssetJson& json) {
    if (!json.is_object()) return Fail("a transition is not an object");
    AnimatorTransition transition;
    std::string from, to;
    if (!RequiredString(json, "from", "a transition", from) ||
        !RequiredString(json, "to", "a transition", to)) {
      return false;
    }
    const std::string where = "the transition " + Quoted(from) + " -> " + Quoted(to);
    // "Any" is a reserved word here and leaves `from` at kFromAny. A state of that name could be a
    // target but never a source.
    if (from != "Any") {
      transition.from = c_.FindState(AnimatorHash(from));
      if (transition.from < 0) return Fail(where + " leaves from no state");
    }
    transition.to = c_.FindState(AnimatorHash(to));
    if (transition.to < 0) return Fail(where + " leads to no state");
    const AssetJson* conditions = nullptr;
    // exitTime counts lengths of the source state, not seconds: 1.5 on a state of 0.5 s waits
    // until 0.75 s. When absent it stays empty, and the transition does not wait.
    if (!OptionalArray(json, "conditions", where, conditions) ||
        !OptionalInRange(json, "exitTime", where, kExitTimes, transition.exitTime) ||
        !OptionalBool(json, "canTransitionToSelf", where, transition.canTransitionToSelf)) {
      return false;
    }
    // A transition without conditions is valid. Its empty list always holds, so it is taken once
    // its exitTime is reached, or at the first chance when it has none.
    if (conditions) {
      for (const auto& condition : *conditions) {
        if (!ReadCondition(condition, where, transition.conditions)) return false;
      }
    }
    // File order is kept because it is the priority: a playback takes the first transition that
    // fits within each group.
    c_.transitions_.push_back(std::move(transition));
    return true;
  }

  // Which members are read depends on the declared type of the parameter, so that parameter has to
  // be found first. One JSON condition can append several entries to `out`.
  bool ReadCondition(const AssetJson& json, const std::string& where,
                     std::vector<AnimatorCondition>& out) {
    if (!json.is_object()) return Fail(where + ": a condition is not an object");
    std::string name;
    if (!RequiredString(json, "param", where + ": a condition", name)) return false;
    AnimatorCondition condition;
    condition.parameter = c_.FindParameter(AnimatorHash(name));
    if (condition.parameter < 0)
      return Fail(where + ": a condition on unknown parameter " + Quoted(name));
    const std::string on = where + ": the condition on " + Quoted(name);
    switch (c_.parameters_[condition.parameter].type) {
      case AnimatorParameterType::Trigger:
        condition.test = AnimatorCondition::Test::TriggerSet;
        out.push_back(condition);
        return true;
      case AnimatorParameterType::Bool: {
        // Leaving out "equals" asks for true, so a bool condition that gives only "param" holds
        // while the parameter is set.
        bool equals = true;
        if (!OptionalBool(json, "equals", on, equals)) return false;
        condition.test = AnimatorCondition::Test::Equals;
        condition.operand = equals ? 1 : 0;
        out.push_back(condition);
        return true;
      }
      case AnimatorParameterType::Int:
        // `condition` is passed by value with its parameter index filled in, and serves as the
        // template for each comparison.
        return ReadIntComparisons(json, on, condition, out);
    }
    return true;
  }

  // An int condition may hold several comparisons; all of them must hold.
  bool ReadIntComparisons(const AssetJson& json, const std::string& on, AnimatorCondition condition,
                          std::vector<AnimatorCondition>& out) {
    static constexpr std::pair<const char*, AnimatorCondition::Test> kComparisons[] = {
        {"equals", AnimatorCondition::Test::Equals},
        {"notEquals", AnimatorCondition::Test::NotEquals},
        {"greater", AnimatorCondition::Test::Greater},
        {"less", AnimatorCondition::Test::Less},
    };
    bool compared = false;
    // Every comparison present becomes a condition of its own, and a transition needs all of its
    // conditions. With "greater": 2 and "less": 5 two entries are added, and together they hold
    // for 3 and 4.
    for (const auto& [member, test] : kComparisons) {
      auto found = json.find(member);
      if (found == json.end()) continue;
      std::optional<int> operand = ReadInt(*found);
      if (!operand) return Fail(on + ": " + member + " must be an integer");
      condition.test = test;
      condition.operand = *operand;
      out.push_back(condition);
      compared = true;
    }
    // Accepting this would add no entry at all, and the transition would then run as if the
    // condition had not been written.
    if (!compared) return Fail(on + " needs one of equals, notEquals, greater, less");
    return true;
  }

  AnimatorController& c_;
  std::string error_;
};

// The controller can be changed only while it is being read here; callers get it as const, so many
// playbacks can share one. On a fault the half-filled object is released and null is returned,
// which AnimatorPlayback accepts.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json,
                                                                    std::string_view sourceName) {
  const std::optional<AssetJson> root = ParseAssetJson(json, "animator", sourceName);
  if (!root) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  controller->sourceName_ = std::string(sourceName);
  AnimatorControllerParser parser(*controller);
  if (!parser.Read(*root)) {
    Log::Error("animator " + std::string(sourceName) + ": " + parser.error());
    return nullptr;
  }
  return controller;
}

// The path doubles as the source name in later error lines.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
  const std::optional<std::string> text = ReadAssetText(path, "animator");
  return text ? Parse(*text, path) : nullptr;
}

}  // namespace engine
