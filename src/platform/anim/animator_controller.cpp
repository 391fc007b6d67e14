/*
 * Turns names into integer ids and finds those ids in a controller's lists by linear scan.
 */
#include "platform/anim/animator_controller.h"

#include <cstdint>

#include "platform/log/log.h"

namespace engine {

int AnimatorHash(std::string_view name) {
  // Unsigned, so that the multiplication wraps at 32 bits; a signed overflow would be undefined.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  // Large hashes come out negative, so a negative id is valid; only an index uses -1 for "not
  // found".
  return static_cast<int>(hash);
}

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Int:
      return "int";
  }
  return "?";
}

int AnimatorController::FindParameter(int id) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(int id) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorController::ReportIdOnce(int id, std::string_view fault) const {
  // Parameters and states share this set, so an id logged for one use stays silent for every
  // other.
  if (!reportedIds_.insert(id).second) return;
  Log::Error("animator " + sourceName_ + ": " + std::string(fault));
}

}  // namespace engine
