#include "backends/sdl/raster_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "backends/sdl/cache_file.h"

namespace engine::sdl {
namespace {

constexpr char kMagic[4] = {'R', 'R', 'P', 'X'};

// Written as it lies in memory: a cache is read back on the machine that wrote it.
struct Header {
  char magic[4];
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t unused;  // keeps the hash aligned with no padding in the file
  std::uint64_t artHash;
};

static_assert(sizeof(Header) == 24);

}  // namespace

std::string RasterCache::PathFor(std::string_view art, int width, int height) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.argb",
                static_cast<unsigned long long>(HashOf(art)), width, height);
  return folder_ + "/" + name;
}

SDL_Surface* RasterCache::Load(std::string_view art, int width, int height) const {
  if (folder_.empty()) return nullptr;
  CacheFile file(std::fopen(PathFor(art, width, height).c_str(), "rb"));
  if (!file) return nullptr;
  Header header{};
  if (std::fread(&header, sizeof header, 1, file.get()) != 1 ||
      std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.artHash != HashOf(art) ||
      header.width == 0 || header.height == 0 || header.width > kLargestCachedSide ||
      header.height > kLargestCachedSide) {
    return nullptr;
  }
  SDL_Surface* surface =
      ReadArgb(file.get(), static_cast<int>(header.width), static_cast<int>(header.height));
  // A longer file is no file this cache wrote.
  if (surface && std::fgetc(file.get()) != EOF) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

void RasterCache::Store(std::string_view art, int width, int height, SDL_Surface* argb) const {
  if (folder_.empty() || !argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  WriteCacheFile(folder_, PathFor(art, width, height), [&](std::FILE* file) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = static_cast<std::uint32_t>(argb->w);
    header.height = static_cast<std::uint32_t>(argb->h);
    header.artHash = HashOf(art);
    return std::fwrite(&header, sizeof header, 1, file) == 1 && WriteArgb(file, argb);
  });
}

}  // namespace engine::sdl
