/*
 * Wraps file reading and JSON parsing so that failures come back as empty optionals instead of
 * exceptions. The text and parse steps log what went wrong, while the vector and colour readers
 * stay silent and leave reporting to their caller.
 */
#include "platform/storage/asset_json.h"

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine {
namespace {

// Takes all N numbers or nothing: a wrong length or one non-number rejects the whole array, so [1,
// 2] is no Vec3.
template <std::size_t N>
std::optional<std::array<float, N>> ReadNumbers(const AssetJson& value) {
  if (!value.is_array() || value.size() != N) return std::nullopt;
  std::array<float, N> numbers{};
  for (std::size_t i = 0; i < N; ++i) {
    // Tested first because get would throw on a string or null.
    if (!value[i].is_number()) return std::nullopt;
    numbers[i] = value[i].get<float>();
  }
  return numbers;
}

}  // namespace

std::optional<std::string> ReadAssetText(const std::string& path, std::string_view kind) {
  std::optional<std::string> text = ReadTextFile(path);
  if (!text) Log::Error(std::string(kind) + " " + path + ": cannot read the file");
  return text;
}

std::optional<AssetJson> ParseAssetJson(std::string_view json, std::string_view kind,
                                        std::string_view sourceName) {
  AssetJson root = AssetJson::parse(json, nullptr, false);
  if (root.is_discarded()) {
    Log::Error(std::string(kind) + " " + std::string(sourceName) + ": malformed JSON");
    return std::nullopt;
  }
  return root;
}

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
