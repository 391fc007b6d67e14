// What the engine knows of every picture without loading it: its file, its size in world units
// and its pivot. Read from data/art/sprites.json.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
  // For a sprite asked for by a name the catalog does not hold: true, and the name counted,
  // while the catalog's last file could not be used, where every sprite of a scene would
  // otherwise log the same fault; false when the asker should say it on its own line.
  bool CountMissing(const std::string& name);
  // Once a frame: one line with how many sprites have been missing from the unusable file,
  // when more were asked for since the last such line.
  void ReportMissing();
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
  std::string unusableSource_;  // the file last refused; empty while the last one was taken
  std::unordered_set<std::string> missing_;
  std::size_t missingReported_ = 0;
};

}  // namespace engine
