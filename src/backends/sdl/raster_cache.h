// Vector art rasterized once and kept on disk between runs, keyed by the picture's bytes and the
// pixel size asked for: the next start reads the pixels back instead of drawing the art again,
// which is most of the home screen's first frame.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace engine::sdl {

class RasterCache {
 public:
  // A kept raster's ARGB rows mapped straight from its file, so a texture copies them without
  // a surface in between; empty when there is none to give.
  class Mapped {
   public:
    Mapped() = default;
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    Mapped(Mapped&& other) noexcept { *this = std::move(other); }
    Mapped& operator=(Mapped&& other) noexcept;
    ~Mapped();

    explicit operator bool() const { return file_ != nullptr; }
    const void* pixels() const { return static_cast<const char*>(file_) + offset_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return width_ * 4; }

   private:
    friend class RasterCache;
    void* file_ = nullptr;
    std::size_t length_ = 0;
    std::size_t offset_ = 0;
    int width_ = 0;
    int height_ = 0;
  };

  // An empty folder keeps nothing.
  explicit RasterCache(std::string folder = {}) : folder_(std::move(folder)) {}

  bool keeps() const { return !folder_.empty(); }

  // The ARGB pixels stored for this art at this size; null when there are none, or the file is
  // damaged or was made from other bytes (it is then made again, and a damaged one says so).
  SDL_Surface* Load(std::string_view art, int width, int height) const;
  // The same pixels, mapped rather than read.
  Mapped Map(std::string_view art, int width, int height) const;
  // Keeps an ARGB surface for the next run; a folder that cannot be written costs only that.
  void Store(std::string_view art, int width, int height, SDL_Surface* argb) const;

 private:
  std::string PathFor(std::string_view art, int width, int height) const;
  std::string folder_;
};

}  // namespace engine::sdl
