// Vector art rasterized once and kept on disk between runs, keyed by the picture's bytes and the
// pixel size asked for: the next start reads the pixels back instead of drawing the art again,
// which is most of the home screen's first frame.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace engine::sdl {

class RasterCache {
 public:
  // An empty folder keeps nothing.
  explicit RasterCache(std::string folder = {}) : folder_(std::move(folder)) {}

  // The ARGB pixels stored for this art at this size; null when there are none, or the file is
  // damaged or was made from other bytes (it is then made again).
  SDL_Surface* Load(std::string_view art, int width, int height) const;
  // Keeps an ARGB surface for the next run; a folder that cannot be written costs only that.
  void Store(std::string_view art, int width, int height, SDL_Surface* argb) const;

 private:
  std::string PathFor(std::string_view art, int width, int height) const;
  std::string folder_;
};

}  // namespace engine::sdl
