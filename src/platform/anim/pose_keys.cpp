/*
 * Turns a JSON array of keys into separate tracks for position, scale and colour. Each key has one
 * time and may set any of the three channels, so the tracks can differ in length. Reading stops at
 * the first fault, which is described in `error`.
 */
#include "platform/anim/pose_keys.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace engine {
namespace {

// Reads one channel of a key when the key sets it.
template <class T, class ReadValue>
bool ReadChannel(const AssetJson& key, const char* channel, ReadValue readValue, const char* shape,
                 float time, KeyTrack<T>& track, std::string& error) {
  auto found = key.find(channel);
  if (found == key.end()) return true;
  // An empty result stands for a wrong shape and shares its fault with non-finite numbers, so
  // nothing invalid reaches the track.
  const std::optional<T> value = readValue(*found);
  if (!value || !IsFinite(*value)) {
    error = std::string("a key's ") + channel + " must be " + shape + " of finite numbers";
    return false;
  }
  track.Add(time, *value);
  return true;
}

}  // namespace

bool ReadPoseKeys(const AssetJson& keys, NumberRange times, PoseTracks& tracks,
                  std::string& error) {
  if (!keys.is_array()) {
    error = "keys must be an array";
    return false;
  }
  for (const auto& key : keys) {
    auto time = key.is_object() ? key.find("t") : key.end();
    if (!key.is_object() || time == key.end() || !time->is_number()) {
      error = "a key needs a number t";
      return false;
    }
    if (!times.Holds(time->get<double>())) {
      error = "a key's t must be " + times.Describe();
      return false;
    }
    const float t = time->get<float>();
    // Keys added before a fault stay in `tracks`, so a caller should discard them on false, as the
    // state reader does.
    if (!ReadChannel(key, "position", ReadVec3, "[x, y, z]", t, tracks.position, error) ||
        !ReadChannel(key, "scale", ReadVec3, "[x, y, z]", t, tracks.scale, error) ||
        !ReadChannel(key, "color", ReadColor, "[r, g, b, a]", t, tracks.color, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace engine
