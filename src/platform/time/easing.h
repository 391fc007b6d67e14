// Easings: how a tween's progress follows its time. Value tweens use the engine's default,
// ease-out quadratic (fast off the mark, settling gently on the target); a tween player's file
// names its own.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Easing { Linear, EaseOutQuad, EaseInQuad, EaseInOutQuad, EaseOutBack };

inline constexpr Easing kDefaultEasing = Easing::EaseOutQuad;

// Maps normalized time (clamped to 0..1) to eased progress: 0 at 0 and 1 at 1 for every easing;
// EaseOutBack runs past 1 before settling.
float Ease(Easing easing, float t);
// The default easing, for value tweens.
float DefaultEase(float t);

// The easing a file names ("linear", "easeOutQuad", "easeInQuad", "easeInOutQuad",
// "easeOutBack"), or nothing for an unknown name.
std::optional<Easing> EasingNamed(std::string_view name);

}  // namespace engine
