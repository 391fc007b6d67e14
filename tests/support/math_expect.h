// Readable failure messages and tolerant comparisons for the engine's small value types.
#pragma once

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace engine {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in engine, the namespace
// of the value it prints. Elsewhere, failure messages would fall back to raw bytes.
inline void PrintTo(const Vec3& v, std::ostream* out) {
  *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Color& c, std::ostream* out) {
  *out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine

namespace testing_support {

// Compares axis by axis rather than by distance, and a difference equal to the tolerance still
// passes. At the default, x of 1.00005 against 1 passes and 1.001 fails. A NaN component fails,
// since its comparison is false.
inline ::testing::AssertionResult Near(engine::Vec3 actual, engine::Vec3 expected,
                                       float tolerance = 1e-4f) {
  if (std::abs(actual.x - expected.x) <= tolerance &&
      std::abs(actual.y - expected.y) <= tolerance &&
      std::abs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within "
                                       << tolerance << " of " << ::testing::PrintToString(expected);
}

// The same test per channel. Alpha counts like the rest, so colours differing only in opacity are
// not near.
inline ::testing::AssertionResult Near(engine::Color actual, engine::Color expected,
                                       float tolerance = 1e-4f) {
  if (std::abs(actual.r - expected.r) <= tolerance &&
      std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance &&
      std::abs(actual.a - expected.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within "
                                       << tolerance << " of " << ::testing::PrintToString(expected);
}

}  // namespace testing_support
