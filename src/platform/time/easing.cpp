/*
 * Computes eased progress with one formula per easing, and finds an easing by scanning a fixed
 * table of names.
 */
#include "platform/time/easing.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

constexpr std::pair<std::string_view, Easing> kEasingNames[] = {
    {"linear", Easing::Linear},           {"easeOutQuad", Easing::EaseOutQuad},
    {"easeInQuad", Easing::EaseInQuad},   {"easeInOutQuad", Easing::EaseInOutQuad},
    {"easeOutBack", Easing::EaseOutBack},
};

}  // namespace

float Ease(Easing easing, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (easing) {
    case Easing::Linear:
      return t;
    case Easing::EaseOutQuad:
      return t * (2 - t);
    case Easing::EaseInQuad:
      return t * t;
    case Easing::EaseInOutQuad:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Easing::EaseOutBack: {
      // Overshoots by about a tenth before settling, which reads as a springy arrival.
      constexpr float kOvershoot = 1.70158f;
      const float u = t - 1;
      // At t = 0, u is -1 and the bracket is -1, giving 0; the peak, about 1.1, comes near t =
      // 0.58.
      return 1 + u * u * ((kOvershoot + 1) * u + kOvershoot);
    }
  }
  // A value outside the enumerators eases linearly.
  return t;
}

float DefaultEase(float t) {
  return Ease(kDefaultEasing, t);
}

std::optional<Easing> EasingNamed(std::string_view name) {
  for (const auto& [candidate, easing] : kEasingNames) {
    // The match is exact, case included, so "Linear" finds nothing.
    if (name == candidate) return easing;
  }
  return std::nullopt;
}

}  // namespace engine
