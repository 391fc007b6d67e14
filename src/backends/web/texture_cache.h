// The GPU's copies of pictures and text lines, made by the browser on first use and freed when
// they have gone unused for a while (a score that changed, a dialog long closed).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/ui/ui_draw.h"

namespace engine::web {

struct SizedTexture {
  GLuint id = 0;  // 0: nothing to draw
  int width = 0;
  int height = 0;
};

// A label's text: its texture holds every glyph's ink whole. The box of its lines (the widest
// line's advance by the lines' font height) is what a label lines up; it lies `left` pixels in
// from the texture's left edge and `above` down from its top, for accents and tall marks reach
// past it.
struct TextLine {
  SizedTexture texture;
  int left = 0;
  int above = 0;
  int boxWidth = 0;
  int boxHeight = 0;
};

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The picture file (relative to the art folder) rasterised at width x height pixels.
  SizedTexture Picture(const std::string& file, int width, int height);
  // The text's runs laid out as the item asks (shrunk to one line, cut with "…" or broken into
  // lines, each aligned) to fit `maxWidth` x `maxHeight` pixels.
  TextLine Text(const UIDrawItem& item, float maxWidth, float maxHeight);
  // Pictures this frame wanted that the page is still decoding.
  int picturesPending() const { return picturesPending_; }
  // Counts the frame and now and then frees what has not been drawn for a while.
  void EndFrame();

 private:
  struct Entry {
    SizedTexture texture;
    TextLine line;  // for a line of text
    std::uint64_t lastUsedFrame = 0;
  };
  SizedTexture Use(Entry& entry);

  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused, so a steady frame builds its keys without allocating
  std::string runs_;
  std::uint64_t frame_ = 0;
  int picturesPending_ = 0;
};

}  // namespace engine::web
