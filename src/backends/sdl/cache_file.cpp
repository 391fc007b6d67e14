/*
 * Hashes bytes and moves ARGB pixels between surfaces and open files, one packed row at a time.
 * ReadArgb feeds each row it reads into the caller's running hash, and AddArgb hashes the same
 * bytes WriteArgb puts out, so a digest taken while writing can be compared with one taken while
 * reading.
 */
#include "backends/sdl/cache_file.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <filesystem>
#include <system_error>

namespace engine::sdl {

std::uint64_t HashOf(std::string_view bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  // Read as unsigned, so a byte such as 0xE9 mixes in as 233 and not as a sign-extended negative.
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

ContentHash::ContentHash() : state_(XXH3_createState()) {
  // A newly created state is not ready for use: the reset must come before the first Add.
  XXH3_64bits_reset(static_cast<XXH3_state_t*>(state_));
}

ContentHash::~ContentHash() {
  XXH3_freeState(static_cast<XXH3_state_t*>(state_));
}

void ContentHash::Add(const void* bytes, std::size_t length) {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), bytes, length);
}

void ContentHash::AddArgb(const SDL_Surface* argb) {
  // The pitch may be longer than w * 4; only pixels are hashed, so padding never changes the
  // value: a 3-pixel row at pitch 16 adds 12 bytes.
  const std::size_t row = static_cast<std::size_t>(argb->w) * 4;
  const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; y < argb->h; ++y) Add(pixels + static_cast<std::size_t>(y) * argb->pitch, row);
}

std::uint64_t ContentHash::value() const {
  return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(state_));
}

std::uint64_t ContentHashOf(const void* bytes, std::size_t length) {
  return XXH3_64bits(bytes, length);
}

SDL_Surface* ReadArgb(std::FILE* file, int width, int height, ContentHash& hash) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* rowStart = pixels + static_cast<std::size_t>(y) * surface->pitch;
    // On a short read the earlier rows are already in `hash`, so the caller must drop the hash
    // along with the entry.
    if (std::fread(rowStart, 1, row, file) != row) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    hash.Add(rowStart, row);
  }
  return surface;
}

bool WriteArgb(std::FILE* file, const SDL_Surface* argb) {
  const std::size_t row = static_cast<std::size_t>(argb->w) * 4;
  const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; y < argb->h; ++y) {
    if (std::fwrite(pixels + static_cast<std::size_t>(y) * argb->pitch, 1, row, file) != row) {
      return false;
    }
  }
  return true;
}

bool MakeCacheFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // Asks for the folder itself, as create_directories also returns false when it already existed.
  return std::filesystem::is_directory(folder, ignored);
}

void Settle(const std::string& partial, const std::string& path, bool written) {
  // The rename is tried only when `written` holds; if it fails, the partial file is removed too.
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) std::remove(partial.c_str());
}

}  // namespace engine::sdl
