// What the picture and label caches share: a hash of the bytes an entry was made from, a checksum
// of what an entry holds, ARGB rows read and written as they lie in memory, and files written
// aside and renamed into place, so a run that stops half way leaves no half file.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace engine::sdl {

// FNV-1a: names a cache file and is checked inside it.
std::uint64_t HashOf(std::string_view bytes);

// XXH3 of everything an entry holds after its header, kept in the header and checked on every
// read: rows that a power cut zeroed or a disk damaged are drawn again, never shown.
class ContentHash {
 public:
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  void Add(const void* bytes, std::size_t length);
  // The ARGB surface's rows, as WriteArgb writes them.
  void AddArgb(const SDL_Surface* argb);
  std::uint64_t value() const;

 private:
  void* state_;  // XXH3_state_t, kept out of the header
};

// The same, of bytes at hand in one piece.
std::uint64_t ContentHashOf(const void* bytes, std::size_t length);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CacheFile = std::unique_ptr<std::FILE, FileCloser>;

// Sides a cache file may give; anything larger is no file a cache wrote.
inline constexpr std::uint32_t kLargestCachedSide = 16384;

// An ARGB surface of that size filled from the file, its rows added to `hash`; null when the
// file is short.
SDL_Surface* ReadArgb(std::FILE* file, int width, int height, ContentHash& hash);
bool WriteArgb(std::FILE* file, const SDL_Surface* argb);

// Creates `folder` if need be and writes `path` in it through `write(FILE*)`, which says whether
// all of it was written; a folder or file that cannot be written costs only the entry.
template <class Write>
void WriteCacheFile(const std::string& folder, const std::string& path, Write write);

bool MakeCacheFolder(const std::string& folder);
// Renames `partial` onto `path` when `written`, else removes it.
void Settle(const std::string& partial, const std::string& path, bool written);

template <class Write>
void WriteCacheFile(const std::string& folder, const std::string& path, Write write) {
  if (!MakeCacheFolder(folder)) return;
  const std::string partial = path + ".partial";
  CacheFile file(std::fopen(partial.c_str(), "wb"));
  if (!file) return;
  bool written = write(file.get());
  written = std::fclose(file.release()) == 0 && written;
  Settle(partial, path, written);
}

}  // namespace engine::sdl
