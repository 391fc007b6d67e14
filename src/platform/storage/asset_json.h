// Reading the number arrays the game's animation files key (positions, scales, colours) from
// JSON, without exceptions.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace engine {

using AssetJson = nlohmann::ordered_json;

// An animation file's text, or nothing after one log line ("tween PATH: cannot read the file").
std::optional<std::string> ReadAssetText(const std::string& path, std::string_view kind);

// The parsed document, or nothing after one log line ("tween NAME: malformed JSON").
std::optional<AssetJson> ParseAssetJson(std::string_view json, std::string_view kind,
                                        std::string_view sourceName);

// [x, y, z]; nothing unless exactly three numbers.
std::optional<Vec3> ReadVec3(const AssetJson& value);

// [r, g, b, a] in 0..1; nothing unless exactly four numbers.
std::optional<Color> ReadColor(const AssetJson& value);

}  // namespace engine
