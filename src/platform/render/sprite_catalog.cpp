/*
 * Turns a JSON catalog into a table of sprite sizes, pivots and file names that lookups read by
 * name. Load fetches the text and hands it to Parse, which checks the whole file into local values
 * and commits them only at the end, so a refused file leaves the earlier entries as they were. A
 * refusal also records the file's name; while that stands, CountMissing gathers the names that
 * lookups failed on and ReportMissing logs their total.
 */
#include "platform/render/sprite_catalog.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/core/number_range.h"
#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace engine {
namespace {

// Pictures are drawn at their catalog size in world units; a tile is about one and a half.
constexpr NumberRange kSizes{0, 1000};
// A pivot may sit outside its picture, but not far.
constexpr NumberRange kPivots{-10, 10};
constexpr NumberRange kPixelsPerUnit{1, 10000};

// The two failures are kept apart because Parse skips an entry whose size is no pair, but refuses
// the whole file over a number out of range.
enum class PairRead { Taken, NotAPair, OutOfRange };

// Two numbers, taken only when both lie within `range`.
PairRead ReadPair(const nlohmann::ordered_json& value, NumberRange range, Vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    return PairRead::NotAPair;
  }
  // Checked as doubles, before narrowing: a number such as 1e300 does not fit a float.
  if (!range.Holds(value[0].get<double>()) || !range.Holds(value[1].get<double>())) {
    return PairRead::OutOfRange;
  }
  out = {value[0].get<float>(), value[1].get<float>()};
  return PairRead::Taken;
}

}  // namespace

bool SpriteCatalog::Load(const std::string& path) {
  auto slash = path.find_last_of('/');
  // "data/art/sprites.json" gives "data/art", and a bare file name gives ".". Set before reading,
  // so it changes even when the load fails.
  folder_ = slash == std::string::npos ? "." : path.substr(0, slash);
  auto text = ReadTextFile(path);
  if (!text) {
    Log::Error("SpriteCatalog: cannot read " + path + "; no sprites will be drawn");
    unusableSource_ = path;
    return false;
  }
  return Parse(*text, path);
}

bool SpriteCatalog::Parse(std::string_view json, std::string_view sourceName) {
  const std::string source(sourceName);
  auto root = nlohmann::ordered_json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("sprites") ||
      !root["sprites"].is_object()) {
    Log::Error("SpriteCatalog: " + source + " is not a sprite catalog; no sprites will be drawn");
    unusableSource_ = source;
    return false;
  }
  // A number the engine cannot draw with refuses the whole file, before anything is taken.
  const auto refuse = [this, &source](const std::string& fault) {
    Log::Error("SpriteCatalog: " + source + ": " + fault + "; no sprites will be drawn");
    unusableSource_ = source;
    return false;
  };
  // Starts from the current value, so a file that leaves it out, or gives something other than a
  // number, keeps it.
  float pixelsPerUnit = pixelsPerUnit_;
  if (root.contains("pixelsPerUnit") && root["pixelsPerUnit"].is_number()) {
    if (!kPixelsPerUnit.Holds(root["pixelsPerUnit"].get<double>())) {
      return refuse("pixelsPerUnit must be " + kPixelsPerUnit.Describe());
    }
    pixelsPerUnit = root["pixelsPerUnit"].get<float>();
  }
  std::unordered_map<std::string, SpriteInfo> read;
  std::vector<std::string> skipped;
  for (const auto& [name, entry] : root["sprites"].items()) {
    SpriteInfo info;
    const PairRead size = entry.is_object() && entry.contains("size")
                              ? ReadPair(entry["size"], kSizes, info.size)
                              : PairRead::NotAPair;
    if (size == PairRead::OutOfRange) {
      return refuse("sprite '" + name + "' size must be " + kSizes.Describe());
    }
    if (size == PairRead::NotAPair || !entry.contains("file") || !entry["file"].is_string()) {
      skipped.push_back(name);
      continue;
    }
    info.file = entry["file"].get<std::string>();
    // ReadPair writes only on Taken, so a missing or malformed pivot keeps the default centre.
    if (entry.contains("pivot") &&
        ReadPair(entry["pivot"], kPivots, info.pivot) == PairRead::OutOfRange) {
      return refuse("sprite '" + name + "' pivot must be " + kPivots.Describe());
    }
    read[name] = std::move(info);
  }
  // One line for the file, however many of its entries are short of something.
  if (skipped.size() == 1) {
    Log::Error("SpriteCatalog: sprite '" + skipped[0] + "' in " + source +
               " needs a file and a size; skipped");
  } else if (!skipped.empty()) {
    Log::Error("SpriteCatalog: " + std::to_string(skipped.size()) + " sprites in " + source +
               " need a file and a size ('" + skipped[0] + "' first); skipped");
  }
  pixelsPerUnit_ = pixelsPerUnit;
  // Merges: a name already held is overwritten in place and names absent from this file stay. Map
  // elements do not move when it grows, so pointers handed out by Find remain valid and see the
  // new values.
  for (auto& [name, info] : read) sprites_[name] = std::move(info);
  unusableSource_.clear();
  return true;
}

bool SpriteCatalog::CountMissing(const std::string& name) {
  if (unusableSource_.empty()) return false;
  missing_.insert(name);
  return true;
}

void SpriteCatalog::ReportMissing() {
  // The set holds each name once, so asking again for the same sprite logs nothing. The figure is
  // a running total: three names, then two new ones, log 3 and then 5.
  if (missing_.size() == missingReported_) return;
  missingReported_ = missing_.size();
  Log::Error("SpriteCatalog: " + std::to_string(missingReported_) +
             " sprites asked for are not drawn, since " + unusableSource_ + " could not be used");
}

const SpriteInfo* SpriteCatalog::Find(const std::string& name) const {
  auto found = sprites_.find(name);
  return found == sprites_.end() ? nullptr : &found->second;
}

}  // namespace engine
