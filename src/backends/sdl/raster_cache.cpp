/*
 * Keeps each picture as one file, a header followed by its ARGB rows, and hands the rows out again
 * through a read-only mapping. Store names the file by the art's hash and the size asked for; Map
 * rebuilds that name and gives pixels only once header, length and pixel hash agree. Load goes
 * through Map too, so both share one check.
 */
#include "backends/sdl/raster_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "backends/sdl/cache_file.h"
#include "platform/log/log.h"

namespace engine::sdl {
namespace {

// A file that starts with other bytes is refused, so a change to the header or the row layout
// needs a new value here.
constexpr char kMagic[4] = {'R', 'R', 'P', '2'};

// Written as it lies in memory: a cache is read back on the machine that wrote it.
struct Header {
  char magic[4];
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t unused;  // keeps the hashes aligned with no padding in the file
  std::uint64_t artHash;
  std::uint64_t pixelHash;  // ContentHash of the rows
};

static_assert(sizeof(Header) == 32);

}  // namespace

std::string RasterCache::PathFor(std::string_view art, int width, int height) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.argb",
                static_cast<unsigned long long>(HashOf(art)), width, height);
  return folder_ + "/" + name;
}

// Swapping passes the old mapping to `other`, whose destructor unmaps it; the move constructor
// starts from empty members, so its source ends up empty.
RasterCache::Mapped& RasterCache::Mapped::operator=(Mapped&& other) noexcept {
  std::swap(file_, other.file_);
  std::swap(length_, other.length_);
  std::swap(offset_, other.offset_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  return *this;
}

RasterCache::Mapped::~Mapped() {
  if (file_) munmap(file_, length_);
}

RasterCache::Mapped RasterCache::Map(std::string_view art, int width, int height) const {
  Mapped mapped;
  if (folder_.empty()) return mapped;
  const std::string path = PathFor(art, width, height);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return mapped;
  const auto refuse = [&path]() {
    Log::Info("RasterCache: " + path + " is damaged; the picture is drawn again");
    return Mapped();
  };
  struct stat file {};
  // Tested before mapping, since the header is copied straight out of the mapping and must lie
  // wholly inside it.
  if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) ||
      static_cast<std::size_t>(file.st_size) < sizeof(Header)) {
    close(fd);
    return refuse();
  }
  const auto length = static_cast<std::size_t>(file.st_size);
  void* bytes = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (bytes == MAP_FAILED) return mapped;
  // Owned from here on, so a refusal below unmaps it as `mapped` goes; MAP_FAILED is not null and
  // would be unmapped too if it were stored.
  mapped.file_ = bytes;
  mapped.length_ = length;
  Header header{};
  std::memcpy(&header, bytes, sizeof header);
  // Exactly the header and the rows: a shorter or longer file is no file this cache wrote.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.artHash != HashOf(art) ||
      header.width == 0 || header.height == 0 || header.width > kLargestCachedSide ||
      header.height > kLargestCachedSide ||
      length != sizeof header + std::size_t{header.width} * header.height * 4 ||
      header.pixelHash !=
          ContentHashOf(static_cast<const char*>(bytes) + sizeof header, length - sizeof header)) {
    return refuse();
  }
  // The length test ties the size to the file: 100 by 50 pixels need 32 + 100 * 50 * 4 = 20032
  // bytes, so reading height() rows of pitch() bytes stays inside the mapping.
  mapped.offset_ = sizeof header;
  mapped.width_ = static_cast<int>(header.width);
  mapped.height_ = static_cast<int>(header.height);
  return mapped;
}

SDL_Surface* RasterCache::Load(std::string_view art, int width, int height) const {
  const Mapped kept = Map(art, width, height);
  if (!kept) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kept.width(), kept.height(), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  const auto* rows = static_cast<const std::uint8_t*>(kept.pixels());
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  // Row by row, because the surface has its own pitch while the file's rows are packed.
  for (int y = 0; y < kept.height(); ++y) {
    std::memcpy(pixels + static_cast<std::size_t>(y) * surface->pitch,
                rows + static_cast<std::size_t>(y) * kept.pitch(),
                static_cast<std::size_t>(kept.pitch()));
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
    ContentHash pixels;
    // Must come to the same value as ContentHashOf over the rows in the file, or Map refuses what
    // was stored.
    pixels.AddArgb(argb);
    header.pixelHash = pixels.value();
    return std::fwrite(&header, sizeof header, 1, file) == 1 && WriteArgb(file, argb);
  });
}

}  // namespace engine::sdl
