// What the engine knows of every picture without loading it: its file, its size in world units
// and its pivot. Read from data/art/sprites.json.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/math.h"

namespace engine {

struct SpriteInfo {
  std::string file;        // relative to the catalog's folder
  Vec2 size{1, 1};         // world units
  Vec2 pivot{0.5f, 0.5f};  // normalized from the picture's bottom-left
};

class SpriteCatalog {
 public:
  // Reads the catalog; a missing or malformed file logs one line and leaves it empty.
  bool Load(const std::string& path);
  bool Parse(std::string_view json, std::string_view sourceName);
  void Add(std::string name, SpriteInfo info) { sprites_[std::move(name)] = std::move(info); }
  // Null for an unknown name.
  const SpriteInfo* Find(std::string_view name) const { return Find(std::string(name)); }
  const SpriteInfo* Find(const std::string& name) const;
  const std::string& folder() const { return folder_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  const std::unordered_map<std::string, SpriteInfo>& sprites() const { return sprites_; }

 private:
  std::unordered_map<std::string, SpriteInfo> sprites_;
  std::string folder_;
  float pixelsPerUnit_ = 100;
};

}  // namespace engine
