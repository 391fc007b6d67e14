/*
 * Keeps a label's height and pixel pieces in a file named after its key's hash, and reads them
 * back. Store writes the header, the key and then the pieces; Load reads them in that order and
 * treats any mismatch as a miss, returning false with the label empty. ContentOf and Load must
 * hash the same bytes in the same order, or stored files would be refused. An empty folder_ turns
 * both off.
 */
#include "backends/sdl/label_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "backends/sdl/cache_file.h"

namespace engine::sdl {
namespace {

constexpr char kMagic[4] = {'R', 'R', 'T', '2'};
// More runs than any label has; a larger count is a damaged file.
constexpr std::uint32_t kMostPieces = 64;
constexpr std::uint32_t kLongestKey = 1u << 16;

// Written as it lies in memory, then the key's bytes, then each piece: its size and its rows.
struct Header {
  char magic[4];
  std::uint32_t pieces;
  std::int32_t height;
  std::uint32_t keyLength;
  std::uint64_t keyHash;
  std::uint64_t contentHash;  // ContentHash of everything after the header
};
// 4 + 4 + 4 + 4 + 8 + 8 = 32, so there is no padding and the struct's bytes are the file's.
// Numbers keep the machine's own byte order.
static_assert(sizeof(Header) == 32);

struct PieceSize {
  std::uint32_t width;
  std::uint32_t height;
};

// A null piece is written as 0 by 0, so it keeps its place in the list and Load gives null back
// for it.
PieceSize SizeOf(const SDL_Surface* piece) {
  return {piece ? static_cast<std::uint32_t>(piece->w) : 0u,
          piece ? static_cast<std::uint32_t>(piece->h) : 0u};
}

// What Store writes after the header, hashed as Load reads it back.
std::uint64_t ContentOf(std::string_view key, const LabelCache::Label& label) {
  ContentHash content;
  content.Add(key.data(), key.size());
  for (const SDL_Surface* piece : label.pieces) {
    const PieceSize size = SizeOf(piece);
    content.Add(&size, sizeof size);
    if (piece) content.AddArgb(piece);
  }
  return content.value();
}

}  // namespace

void LabelCache::Free(Label& label) {
  for (SDL_Surface* piece : label.pieces) {
    if (piece) SDL_FreeSurface(piece);
  }
  label = {};
}

// 16 hex digits, the ending and the terminator take 23 of the 32 bytes. Two keys with one hash
// share a path, which is why Load also compares the key itself.
std::string LabelCache::PathFor(std::string_view key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.label", static_cast<unsigned long long>(HashOf(key)));
  return folder_ + "/" + name;
}

bool LabelCache::Load(std::string_view key, Label& label) const {
  // This only resets the label; releasing surfaces is left to Free.
  label = {};
  if (folder_.empty()) return false;
  CacheFile file(std::fopen(PathFor(key).c_str(), "rb"));
  if (!file) return false;
  Header header{};
  if (std::fread(&header, sizeof header, 1, file.get()) != 1 ||
      std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.keyHash != HashOf(key) ||
      header.keyLength != key.size() || header.pieces > kMostPieces || header.height < 0 ||
      header.height > static_cast<std::int32_t>(kLargestCachedSide)) {
    return false;
  }
  // The length already equals key.size(), so a damaged header cannot ask for a huge string.
  std::string kept(header.keyLength, '\0');
  if (std::fread(kept.data(), 1, kept.size(), file.get()) != kept.size() || kept != key) {
    return false;
  }
  ContentHash content;
  content.Add(kept.data(), kept.size());
  label.height = header.height;
  for (std::uint32_t i = 0; i < header.pieces; ++i) {
    PieceSize size{};
    if (std::fread(&size, sizeof size, 1, file.get()) != 1 || size.width > kLargestCachedSide ||
        size.height > kLargestCachedSide) {
      // Pieces read so far already belong to the label, so Free releases them before the miss is
      // reported.
      Free(label);
      return false;
    }
    content.Add(&size, sizeof size);
    SDL_Surface* piece = nullptr;
    if (size.width > 0 && size.height > 0) {
      piece = ReadArgb(file.get(), static_cast<int>(size.width), static_cast<int>(size.height),
                       content);
      if (!piece) {
        Free(label);
        return false;
      }
    }
    label.pieces.push_back(piece);
  }
  // A longer file is no file this cache wrote; other pixels than were kept are no label of its.
  if (std::fgetc(file.get()) != EOF || content.value() != header.contentHash) {
    Free(label);
    return false;
  }
  return true;
}

void LabelCache::Store(std::string_view key, const Label& label) const {
  if (folder_.empty() || key.size() > kLongestKey || label.pieces.size() > kMostPieces) return;
  // The file records no pixel format, so one piece in another format refuses the whole label
  // before anything is written.
  for (const SDL_Surface* piece : label.pieces) {
    if (piece && piece->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  }
  WriteCacheFile(folder_, PathFor(key), [&](std::FILE* file) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.pieces = static_cast<std::uint32_t>(label.pieces.size());
    header.height = label.height;
    header.keyLength = static_cast<std::uint32_t>(key.size());
    header.keyHash = HashOf(key);
    // The hash stands ahead of the data it covers, so the pieces are walked once to hash them and
    // again to write them.
    header.contentHash = ContentOf(key, label);
    bool written = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                   std::fwrite(key.data(), 1, key.size(), file) == key.size();
    for (const SDL_Surface* piece : label.pieces) {
      if (!written) break;
      const PieceSize size = SizeOf(piece);
      written = std::fwrite(&size, sizeof size, 1, file) == 1 && (!piece || WriteArgb(file, piece));
    }
    return written;
  });
}

}  // namespace engine::sdl
