/*
 * Turns JSON arrays into vectors and colours: one template checks length and element types, and
 * the two public readers only name the parts.
 */
#include "platform/asset_json.h"

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

template <std::size_t N>
std::optional<std::array<float, N>> ReadNumbers(const AssetJson& value) {
  if (!value.is_array() || value.size() != N) return std::nullopt;
  std::array<float, N> numbers{};
  for (std::size_t i = 0; i < N; ++i) {
    // Tested before get, which throws on a string or null; one bad element refuses the whole
    // array.
    if (!value[i].is_number()) return std::nullopt;
    numbers[i] = value[i].get<float>();
  }
  return numbers;
}

}  // namespace

std::optional<Vec3> ReadVec3(const AssetJson& value) {
  auto n = ReadNumbers<3>(value);
  if (!n) return std::nullopt;
  return Vec3{(*n)[0], (*n)[1], (*n)[2]};
}

std::optional<Color> ReadColor(const AssetJson& value) {
  auto n = ReadNumbers<4>(value);
  if (!n) return std::nullopt;
  return Color{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

}  // namespace engine
