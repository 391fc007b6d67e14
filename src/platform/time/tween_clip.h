// A tween player's authored animation: the local position, local scale and sprite colour of
// the object it sits on, keyed over normalized time and shaped by an easing. Immutable once
// parsed, so every player of the same file shares one.
//   {"duration": 0.45, "style": "once", "easing": "easeOutBack",
//    "keys": [{"t": 0, "position": [0, -1.7, 0]}, {"t": 1, "position": [0, 0, 0]}]}
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/anim/pose_keys.h"
#include "platform/core/math.h"
#include "platform/time/easing.h"

namespace engine {

// How play time maps to the clip: played once and held at its end, repeated, or run forth and
// back.
enum class TweenStyle { Once, Loop, PingPong };

// The channels a clip keys at one moment; an absent channel is left as it is.
struct ClipPose {
  std::optional<Vec3> position, scale;
  std::optional<Color> color;
};

class TweenClip {
 public:
  // Parses the JSON; on failure returns null and logs one error line naming `sourceName` and
  // the fault.
  static std::shared_ptr<const TweenClip> Parse(std::string_view json, std::string_view sourceName);
  // Reads and parses the file; logs when it is missing.
  static std::shared_ptr<const TweenClip> Load(const std::string& path);

  float duration() const { return duration_; }
  TweenStyle style() const { return style_; }
  Easing easing() const { return easing_; }

  // The keyed channels at `normalizedTime` (clamped to 0..1), after the easing.
  ClipPose Sample(float normalizedTime) const;

 private:
  friend class TweenClipParser;

  float duration_ = 0;
  TweenStyle style_ = TweenStyle::Once;
  Easing easing_ = Easing::Linear;
  PoseTracks keys_;
};

}  // namespace engine
