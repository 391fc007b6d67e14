// The position, scale and colour an animation keys, read the one way every animation file
// writes them: an array of keys, each a moment and the channels it sets there,
// {"t": 0.3, "scale": [1, 0.86, 1], "color": [1, 1, 1, 0.5]}. An animator state keys them in
// seconds, a tween player's clip over its normalized time.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/number_range.h"
#include "platform/input/key_track.h"
#include "platform/storage/asset_json.h"

namespace engine {

struct PoseTracks {
  KeyTrack<Vec3> position, scale;
  KeyTrack<Color> color;
};

// Adds the keys of `keys` (a JSON array) to `tracks`, each "t" within `times`. On a fault
// returns false and says what in `error`.
bool ReadPoseKeys(const AssetJson& keys, NumberRange times, PoseTracks& tracks, std::string& error);

}  // namespace engine
