// The engine's 0-to-1 colour channels as the bytes SDL takes.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace engine::sdl {

inline Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdlColor(Color color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

inline Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine::sdl
