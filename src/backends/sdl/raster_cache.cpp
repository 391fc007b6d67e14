#include "backends/sdl/raster_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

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

// FNV-1a over the art's bytes: the file name and a check inside the file.
std::uint64_t HashOf(std::string_view art) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char byte : art) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
  File file(std::fopen(PathFor(art, width, height).c_str(), "rb"));
  if (!file) return nullptr;
  Header header{};
  if (std::fread(&header, sizeof header, 1, file.get()) != 1 ||
      std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.artHash != HashOf(art) ||
      header.width == 0 || header.height == 0 || header.width > 16384 || header.height > 16384) {
    return nullptr;
  }
  const int w = static_cast<int>(header.width);
  const int h = static_cast<int>(header.height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < h; ++y) {
    if (std::fread(pixels + static_cast<std::size_t>(y) * surface->pitch, 1, row, file.get()) !=
        row) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
  }
  // A longer file is no file this cache wrote.
  if (std::fgetc(file.get()) != EOF) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

void RasterCache::Store(std::string_view art, int width, int height, SDL_Surface* argb) const {
  if (folder_.empty() || !argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  const std::string path = PathFor(art, width, height);
  // Written aside and renamed into place, so a run that stops half way leaves no half file.
  const std::string partial = path + ".partial";
  File file(std::fopen(partial.c_str(), "wb"));
  if (!file) return;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.width = static_cast<std::uint32_t>(argb->w);
  header.height = static_cast<std::uint32_t>(argb->h);
  header.artHash = HashOf(art);
  bool written = std::fwrite(&header, sizeof header, 1, file.get()) == 1;
  const std::size_t row = static_cast<std::size_t>(argb->w) * 4;
  const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; written && y < argb->h; ++y) {
    written =
        std::fwrite(pixels + static_cast<std::size_t>(y) * argb->pitch, 1, row, file.get()) == row;
  }
  written = std::fclose(file.release()) == 0 && written;
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) std::remove(partial.c_str());
}

}  // namespace engine::sdl
