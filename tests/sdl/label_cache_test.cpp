// Labels kept between runs: what comes back is exactly what was kept, run by run, and only for
// the same key; a damaged or foreign file is never shown.
#include "backends/sdl/label_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sdl/cache_file_damage.h"
#include "support/temp_dir.h"

namespace {

using engine::sdl::LabelCache;

// The key holds line breaks and spaces, and its length sets where the damage test finds the first
// piece.
const std::string kKey = "font.ttf 1234 5.0\n0x1.8p+3 0x1.4p+6 0x1p+4 1 1 1 1\n 1 1 1 1 5:Hello";

// Values step by 64 a row, so pixels are distinct in surfaces up to 64 wide, and a shifted or
// swapped row shows up in the comparison. The caller owns the surface.
SDL_Surface* Ramp(int width, int height, std::uint32_t seed) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < height; ++y) {
    // Rows are found by pitch, since SDL may pad them beyond width * 4 bytes.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 y * surface->pitch);
    for (int x = 0; x < width; ++x) row[x] = seed + static_cast<std::uint32_t>(y * 64 + x);
  }
  return surface;
}

// Copies only the visible pixels of each row, so surfaces with different padding still compare
// equal.
std::vector<std::uint32_t> PixelsOf(const SDL_Surface* surface) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

// Two coloured runs with an empty one between them.
LabelCache::Label ThreeRuns() {
  LabelCache::Label label;
  label.height = 15;
  // A null piece stands for the empty run. The second ramp is half-transparent, so alpha has to
  // survive as well.
  label.pieces = {Ramp(7, 15, 0xff000000u), nullptr, Ramp(3, 15, 0x80100000u)};
  return label;
}

TEST(LabelCache, GivesBackEachRunsPixelsForTheSameKeyOnly) {
  testing_support::TempDir dir;
  const LabelCache cache(dir.path() + "/labels");
  LabelCache::Label kept = ThreeRuns();
  cache.Store(kKey, kept);

  LabelCache::Label back;
  ASSERT_TRUE(cache.Load(kKey, back));
  EXPECT_EQ(back.height, 15);
  ASSERT_EQ(back.pieces.size(), 3u);
  EXPECT_EQ(back.pieces[1], nullptr);
  // The middle run is null and was checked above, so only the two outer ones have pixels to
  // compare.
  for (std::size_t i : {0u, 2u}) {
    ASSERT_NE(back.pieces[i], nullptr);
    EXPECT_EQ(back.pieces[i]->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(back.pieces[i]->w, kept.pieces[i]->w);
    EXPECT_EQ(PixelsOf(back.pieces[i]), PixelsOf(kept.pieces[i]));
  }
  LabelCache::Free(back);

  EXPECT_FALSE(cache.Load(kKey + "!", back)) << "another label is drawn anew";
  EXPECT_TRUE(back.pieces.empty());
  EXPECT_FALSE(LabelCache().Load(kKey, back)) << "no folder keeps nothing";
  // Store leaves the surfaces with the caller, so they can be compared after storing and must be
  // freed here.
  LabelCache::Free(kept);
}

// Offsets follow from the layout: the first width starts at 32 plus the key's length, and changing
// its fourth byte makes it huge. The last two cases keep the file's length and sizes valid, so
// only a check of the contents can refuse them.
TEST(LabelCache, RefusesDamagedFiles) {
  struct Case {
    const char* name;
    sdl_testing::DamageBytes damage;
  };
  // The header is 32 bytes, the key follows, then each piece's width and height and its rows.
  const Case cases[] = {
      {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() - 1); }},
      {"only the header", [](std::string& bytes) { bytes.resize(32); }},
      {"empty", [](std::string& bytes) { bytes.clear(); }},
      {"longer", [](std::string& bytes) { bytes += 'x'; }},
      {"another magic", [](std::string& bytes) { bytes[0] = 'X'; }},
      {"too many runs", [](std::string& bytes) { bytes[7] = 0x7f; }},
      {"another key, same length", [](std::string& bytes) { bytes[32] ^= 1; }},
      {"a huge width", [](std::string& bytes) { bytes[32 + kKey.size() + 3] = 0x7f; }},
      // What a power cut can leave: everything in place but the last rows, zeroed.
      {"rows zeroed", [](std::string& bytes) { std::fill(bytes.end() - 40, bytes.end(), '\0'); }},
      {"one pixel changed", [](std::string& bytes) { bytes[bytes.size() - 5] ^= 1; }},
  };
  for (const Case& c : cases) {
    // Each case has its own folder, since the damage helper works on the only file in it.
    testing_support::TempDir dir;
    const LabelCache cache(dir.path());
    LabelCache::Label kept = ThreeRuns();
    cache.Store(kKey, kept);
    LabelCache::Free(kept);
    sdl_testing::DamageOnlyFileIn(dir.path(), c.damage);
    LabelCache::Label back;
    EXPECT_FALSE(cache.Load(kKey, back)) << c.name;
    // A refused load must leave no pieces behind, even when the damage lies in the last rows and
    // earlier runs were readable.
    EXPECT_TRUE(back.pieces.empty()) << c.name;
  }
}

}  // namespace
