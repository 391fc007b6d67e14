/*
 * Turns a tween's JSON into a clip that players can share, and works out the pose of that clip at
 * a given moment. Load reads the text and passes it to Parse, which lets the parser fill a new
 * clip and hands it out as const only when the whole read succeeds. A fault found by the parser
 * ends in one log line and a null result, so a half-filled clip never reaches a caller. Sample
 * changes nothing in the clip; it eases the time once and reads the keyed channels at that eased
 * time.
 */
#include "platform/time/tween_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/number_range.h"
#include "platform/log/log.h"
#include "platform/storage/asset_json.h"

namespace engine {
namespace {

constexpr std::pair<const char*, TweenStyle> kStyleNames[] = {
    {"once", TweenStyle::Once},
    {"loop", TweenStyle::Loop},
    {"pingpong", TweenStyle::PingPong},
};

// Keys sit on the clip's normalized time.
constexpr NumberRange kKeyTimes{0, 1};

template <class T, std::size_t N>
std::optional<T> FindByName(const std::pair<const char*, T> (&names)[N], const std::string& name) {
  for (const auto& [candidate, value] : names) {
    if (name == candidate) return value;
  }
  return std::nullopt;
}

}  // namespace

// Reads the tween format into a clip, keeping the first fault it meets.
class TweenClipParser {
 public:
  // Stops at the first fault, by which time earlier fields may already be written, so the caller
  // must drop the clip on false. Only duration is required: a missing style, easing or keys leaves
  // the clip's own default (Once, Linear, no keys).
  bool Read(const AssetJson& root, TweenClip& clip) {
    if (!root.is_object()) return Fail("the file is not a JSON object");
    auto duration = root.find("duration");
    if (duration == root.end()) return Fail("no duration");
    // The type test must come first, so that the conversion to double is reached only for a
    // number.
    if (!duration->is_number() || !kAuthoredSeconds.Holds(duration->get<double>())) {
      return Fail("duration must be a number of seconds " + kAuthoredSeconds.Describe());
    }
    clip.duration_ = duration->get<float>();
    if (!ReadStyle(root, clip.style_)) return false;
    if (!ReadEasing(root, clip.easing_)) return false;
    return ReadKeys(root, clip.keys_);
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(std::string fault) {
    error_ = std::move(fault);
    return false;
  }

  bool ReadStyle(const AssetJson& root, TweenStyle& out) {
    auto found = root.find("style");
    if (found == root.end()) return true;
    std::optional<TweenStyle> style;
    if (found->is_string()) style = FindByName(kStyleNames, found->get<std::string>());
    // A value that is not a string also ends here, since it leaves the style unset: 5 is reported
    // as unknown style 5.
    if (!style) return Fail("unknown style " + found->dump());
    out = *style;
    return true;
  }

  bool ReadEasing(const AssetJson& root, Easing& out) {
    auto found = root.find("easing");
    if (found == root.end()) return true;
    std::optional<Easing> easing;
    if (found->is_string()) easing = EasingNamed(found->get<std::string>());
    if (!easing) return Fail("unknown easing " + found->dump());
    out = *easing;
    return true;
  }

  bool ReadKeys(const AssetJson& root, PoseTracks& keys) {
    // Each key names the channels it sets; a channel keyed on its own is a file of the old
    // shape, which would otherwise play as nothing.
    for (const char* channel : {"position", "scale", "color"}) {
      if (root.contains(channel)) return Fail(std::string(channel) + " belongs in a key of keys");
    }
    auto found = root.find("keys");
    if (found == root.end()) return true;
    std::string fault;
    if (!ReadPoseKeys(*found, kKeyTimes, keys, fault)) return Fail(fault);
    return true;
  }

  std::string error_;
};

std::shared_ptr<const TweenClip> TweenClip::Parse(std::string_view json,
                                                  std::string_view sourceName) {
  const std::optional<AssetJson> root = ParseAssetJson(json, "tween", sourceName);
  if (!root) return nullptr;
  auto clip = std::make_shared<TweenClip>();
  TweenClipParser parser;
  if (!parser.Read(*root, *clip)) {
    Log::Error("tween " + std::string(sourceName) + ": " + parser.error());
    return nullptr;
  }
  return clip;
}

std::shared_ptr<const TweenClip> TweenClip::Load(const std::string& path) {
  const std::optional<std::string> text = ReadAssetText(path, "tween");
  return text ? Parse(*text, path) : nullptr;
}

ClipPose TweenClip::Sample(float normalizedTime) const {
  const float eased = Ease(easing_, normalizedTime);
  ClipPose pose;
  // An easing that overshoots carries a channel past a key that sits on the clip's end.
  auto sample = [eased](const auto& track) {
    // Decided for each track by its own end keys. With eased at 1.1, a position track whose last
    // key is at 1 gets true, while a colour track ending at 0.6 gets false.
    const bool overshoots =
        (eased > 1 && track.lastTime() >= 1) || (eased < 0 && track.firstTime() <= 0);
    return track.Sample(eased, overshoots);
  };
  // An empty track is never sampled; its channel stays unset, which tells the player to leave it
  // as it is.
  if (!keys_.position.empty()) pose.position = sample(keys_.position);
  if (!keys_.scale.empty()) pose.scale = sample(keys_.scale);
  if (!keys_.color.empty()) pose.color = sample(keys_.color);
  return pose;
}

}  // namespace engine
