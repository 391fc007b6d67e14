// The range an authored number (a rate, a duration, a size in the data files) must lie in for
// the engine to use it. The check is made on the double JSON gives, before any narrowing to
// float, so 1e308 is refused rather than turned into infinity.
#pragma once

#include <cmath>
#include <string>

#include "platform/core/math.h"
#include "platform/log/log.h"

namespace engine {

struct NumberRange {
  double low;
  double high;

  bool Holds(double value) const { return std::isfinite(value) && value >= low && value <= high; }
  // "from 0 to 240", for the log line that refuses a file.
  std::string Describe() const {
    return "from " + FormatFloat(static_cast<float>(low)) + " to " +
           FormatFloat(static_cast<float>(high));
  }
};

// Everything an animation plays lasts at most an hour: no authored motion is that long, and a
// game-time counter keeps its precision well past it.
inline constexpr NumberRange kAuthoredSeconds{0, 3600};

// A keyed position, scale or colour read as floats: a number too large for a float arrives as
// infinity.
inline bool IsFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(Color c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace engine
