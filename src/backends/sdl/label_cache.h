// Labels rasterized once and kept on disk between runs, keyed by everything that decides their
// pixels (the font file, the runs' texts and colours, the size asked for and the rectangle the
// line must fit): the next start draws them from these files without opening the font, and so
// without loading the font library at all.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

class LabelCache {
 public:
  // A label as laid out: the line's height and one ARGB surface per run, null for an empty run.
  struct Label {
    int height = 0;
    std::vector<SDL_Surface*> pieces;
  };

  // Frees the label's surfaces and empties it.
  static void Free(Label& label);

  // An empty folder keeps nothing.
  explicit LabelCache(std::string folder = {}) : folder_(std::move(folder)) {}

  bool keeps() const { return !folder_.empty(); }
  // The label kept for `key`, its surfaces the caller's to free; false when there is none, or
  // the file is damaged or was made for another key.
  bool Load(std::string_view key, Label& label) const;
  // Keeps a label for the next run; pieces that are not ARGB keep nothing.
  void Store(std::string_view key, const Label& label) const;

 private:
  std::string PathFor(std::string_view key) const;
  std::string folder_;
};

}  // namespace engine::sdl
