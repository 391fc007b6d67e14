// The rules core's cells and the engine's integer vectors are the same grid cells.
#pragma once

#include "platform/core/math.h"
#include "rules/cell.h"

namespace rabbit {

constexpr rules::Cell ToCell(engine::Vec3i v) {
  return {v.x, v.y, v.z};
}
constexpr engine::Vec3i ToVec3i(rules::Cell c) {
  return {c.x, c.y, c.z};
}

}  // namespace rabbit
