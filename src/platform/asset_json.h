// Reading the number arrays the game's animation files key (positions, scales, colours) from
// JSON, without exceptions.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "platform/math.h"

namespace engine {

using AssetJson = nlohmann::ordered_json;

// [x, y, z]; nothing unless exactly three numbers.
std::optional<Vec3> ReadVec3(const AssetJson& value);

// [r, g, b, a] in 0..1; nothing unless exactly four numbers.
std::optional<Color> ReadColor(const AssetJson& value);

}  // namespace engine
