/*
 * Keeps textures made by the page under text keys that spell out what determines their look, so a
 * repeated request costs a lookup. Each use stamps the entry with the current frame, and EndFrame
 * periodically frees those long unused. EndFrame also resets the count of pending pictures, so
 * that count must be read before it.
 */
#include "backends/web/texture_cache.h"

#include <cmath>
#include <cstdio>

#include "backends/web/web_library.h"
#include "platform/log/log.h"

namespace engine::web {
namespace {

constexpr std::uint64_t kUnusedFramesBeforeFree = 600;
constexpr std::uint64_t kFramesBetweenSweeps = 120;

int Byte(float channel) {
  return static_cast<int>(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f));
}

void AppendColor(std::string& out, Color color) {
  // Exactly '#', eight hex digits and the terminating zero.
  char text[10];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", Byte(color.r), Byte(color.g), Byte(color.b),
                Byte(color.a));
  out += text;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture.id) rr_web_delete_texture(static_cast<int>(entry.texture.id));
  }
}

SizedTexture TextureCache::Use(Entry& entry) {
  entry.lastUsedFrame = frame_;
  return entry.texture;
}

SizedTexture TextureCache::Picture(const std::string& file, int width, int height) {
  // The size is part of the key because each size has its own texture, as in "p 64x32 name". The
  // file comes last, so spaces in its name cannot blur the fields before it.
  key_.assign("p ");
  key_ += std::to_string(width);
  key_ += 'x';
  key_ += std::to_string(height);
  key_ += ' ';
  key_ += file;
  auto found = entries_.find(key_);
  if (found != entries_.end()) return Use(found->second);
  const int id = rr_web_picture_texture(file.c_str(), width, height);
  // Still on its way: no entry is made, so the next request asks the page again.
  if (id < 0) {
    ++picturesPending_;
    return {};
  }
  // The zero id is cached like any other, so the error is not logged on every frame; callers skip
  // drawing when they see it.
  if (id == 0) Log::Error("WebBackend: the picture " + file + " was not loaded; it is not drawn");
  Entry& entry = entries_[key_];
  entry.texture = {static_cast<GLuint>(id), width, height};
  return Use(entry);
}

TextLine TextureCache::Text(const UIDrawItem& item, float maxWidth, float maxHeight) {
  runs_.clear();
  for (const TextRun& run : *item.runs) {
    if (run.text.empty()) continue;
    AppendColor(runs_, run.color);
    // Control characters separate colour from text and run from run, since ordinary text may hold
    // any printable separator.
    runs_ += '\x1f';
    runs_ += run.text;
    runs_ += '\x1e';
  }
  if (runs_.empty()) return {};
  // Sizes are rounded, so widths of 199.6 and 200.3 share an entry. The item's own colour is left
  // out: the painter applies it as a tint, and one texture serves every tint.
  key_.assign("t ");
  key_ += std::to_string(std::lround(item.fontSize));
  key_ += ' ';
  key_ += std::to_string(std::lround(maxWidth));
  key_ += 'x';
  key_ += std::to_string(std::lround(maxHeight));
  key_ += ' ';
  key_ += std::to_string(static_cast<int>(item.overflow));
  key_ += std::to_string(static_cast<int>(item.align));
  key_ += ' ';
  key_ += std::to_string(item.uncutEnd);
  key_ += ' ';
  key_ += runs_;
  auto found = entries_.find(key_);
  if (found != entries_.end()) {
    TextLine line = found->second.line;
    line.texture = Use(found->second);
    return line;
  }
  int size[6] = {0, 0, 0, 0, 0, 0};
  const int id = rr_web_text_texture(runs_.c_str(), item.fontSize, maxWidth, maxHeight,
                                     static_cast<int>(item.overflow), static_cast<int>(item.align),
                                     static_cast<int>(item.uncutEnd), size);
  Entry& entry = entries_[key_];
  entry.texture = {static_cast<GLuint>(id), size[0], size[1]};
  entry.line = {entry.texture, size[2], size[3], size[4], size[5]};
  TextLine line = entry.line;
  line.texture = Use(entry);
  return line;
}

void TextureCache::EndFrame() {
  ++frame_;
  picturesPending_ = 0;
  if (frame_ % kFramesBetweenSweeps != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used at frame 0 is exactly 600 frames old at the sweep of frame 600 and stays;
    // the sweep at 720 frees it.
    if (frame_ - it->second.lastUsedFrame > kUnusedFramesBeforeFree) {
      if (it->second.texture.id) rr_web_delete_texture(static_cast<int>(it->second.texture.id));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::web
