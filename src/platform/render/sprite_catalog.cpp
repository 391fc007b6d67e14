#include "platform/render/sprite_catalog.h"

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine {
namespace {

bool ReadPair(const nlohmann::ordered_json& value, Vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    return false;
  }
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

}  // namespace

bool SpriteCatalog::Load(const std::string& path) {
  auto slash = path.find_last_of('/');
  folder_ = slash == std::string::npos ? "." : path.substr(0, slash);
  auto text = ReadTextFile(path);
  if (!text) {
    Log::Error("SpriteCatalog: cannot read " + path + "; no sprites will be drawn");
    return false;
  }
  return Parse(*text, path);
}

bool SpriteCatalog::Parse(std::string_view json, std::string_view sourceName) {
  auto root = nlohmann::ordered_json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("sprites") ||
      !root["sprites"].is_object()) {
    Log::Error("SpriteCatalog: " + std::string(sourceName) +
               " is not a sprite catalog; no sprites will be drawn");
    return false;
  }
  if (root.contains("pixelsPerUnit") && root["pixelsPerUnit"].is_number()) {
    pixelsPerUnit_ = root["pixelsPerUnit"].get<float>();
  }
  for (const auto& [name, entry] : root["sprites"].items()) {
    SpriteInfo info;
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() ||
        !entry.contains("size") || !ReadPair(entry["size"], info.size)) {
      Log::Error("SpriteCatalog: sprite '" + name + "' in " + std::string(sourceName) +
                 " needs a file and a size; skipped");
      continue;
    }
    info.file = entry["file"].get<std::string>();
    if (entry.contains("pivot")) ReadPair(entry["pivot"], info.pivot);
    sprites_[name] = std::move(info);
  }
  return true;
}

const SpriteInfo* SpriteCatalog::Find(const std::string& name) const {
  auto found = sprites_.find(name);
  return found == sprites_.end() ? nullptr : &found->second;
}

}  // namespace engine
