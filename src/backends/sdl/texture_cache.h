// Pictures rasterized once at the pixel size they are shown at and kept while frames use them,
// so a frame copies ready textures instead of scaling vector art.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/sdl/raster_cache.h"

namespace engine::sdl {

struct SizedTexture {
  SDL_Texture* texture = nullptr;  // null when the picture cannot be shown
  int width = 0;                   // the texture's own size, which may miss the asked size
  int height = 0;                  // by a pixel where the art's proportions differ
};

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The picture `file` (relative to `folder`, unless absolute or `folder` is empty) at about
  // `width`×`height` pixels: SVGs are rasterized at that size keeping their proportions, other
  // images keep their own. A file that cannot be read or decoded logs one line, once.
  SizedTexture Get(const std::string& folder, const std::string& file, int width, int height);

  // Keeps rasterized vector art in `folder` between runs; empty keeps none (the default).
  void KeepRastersIn(std::string folder) { rasters_ = RasterCache(std::move(folder)); }

  // Called once a frame: frees sizes no frame has drawn for a while, such as those a window
  // resize left behind.
  void EndFrame();

  // Textures held right now, for tests.
  std::size_t textureCount() const;

 private:
  struct Entry {
    int askedWidth = 0;
    int askedHeight = 0;
    SizedTexture sized;
    std::uint64_t lastUsedFrame = 0;
  };
  struct Picture {
    std::string bytes;
    bool vector = false;
    std::vector<Entry> entries;
  };

  Picture* Open(const std::string& folder, const std::string& file);
  SizedTexture Rasterize(const Picture& picture, const std::string& file, int width, int height);
  void MarkBroken(const std::string& file, const std::string& why);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Picture> pictures_;
  std::unordered_set<std::string> broken_;
  RasterCache rasters_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
