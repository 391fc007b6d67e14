// Rasterized art kept between runs: what comes back is exactly what was kept, and only for the
// same art at the same size; a damaged or foreign file is never shown.
#include "backends/sdl/raster_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdl/cache_file_damage.h"
#include "support/temp_dir.h"

namespace {

using engine::sdl::RasterCache;

// Stores small generated pictures through RasterCache, loads them again and compares size, format
// and every pixel. Stripes makes the picture that goes in and PixelsOf flattens a surface for
// comparison. The refusal tests store a good picture first, then damage its file or block the
// folder, and expect a null surface. Each test works in its own temporary folder.
const std::string kArt = "<svg width='3' height='2'><rect width='3' height='2'/></svg>";

SDL_Surface* Stripes(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 y * surface->pitch);
    // Each pixel gets its own value as long as the width is at most 16: in a 5×3 picture the last
    // one, x 4 and y 2, is 0x80000024. A shifted or swapped row therefore shows.
    for (int x = 0; x < width; ++x) row[x] = 0x80000000u + static_cast<std::uint32_t>(y * 16 + x);
  }
  return surface;
}

// Copies only the visible width of each row, stepping by pitch, so surfaces with different row
// padding still compare equal. It reads four bytes per pixel, so the surface must be in a 32-bit
// format.
std::vector<std::uint32_t> PixelsOf(const SDL_Surface* surface) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

TEST(RasterCache, GivesBackTheKeptPixelsForTheSameArtAndSizeOnly) {
  testing_support::TempDir dir;
  const RasterCache cache(dir.path() + "/pictures");
  SDL_Surface* kept = Stripes(5, 3);
  cache.Store(kArt, 5, 3, kept);

  SDL_Surface* back = cache.Load(kArt, 5, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(back->w, 5);
  EXPECT_EQ(back->h, 3);
  EXPECT_EQ(PixelsOf(back), PixelsOf(kept));
  // The loaded surface belongs to the caller, and so does the one handed to Store, which is freed
  // at the end.
  SDL_FreeSurface(back);

  EXPECT_EQ(cache.Load(kArt, 10, 6), nullptr) << "another size is drawn anew";
  EXPECT_EQ(cache.Load(kArt + " ", 5, 3), nullptr) << "changed art is drawn anew";
  EXPECT_EQ(RasterCache().Load(kArt, 5, 3), nullptr) << "no folder keeps nothing";
  SDL_FreeSurface(kept);
}

TEST(RasterCache, RefusesDamagedFiles) {
  struct Case {
    const char* name;
    sdl_testing::DamageBytes damage;
  };
  // The last two cases keep the length and the first 32 bytes intact, so only a check on the pixel
  // data itself can refuse them.
  const Case cases[] = {
      {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() - 1); }},
      {"only the header", [](std::string& bytes) { bytes.resize(20); }},
      {"empty", [](std::string& bytes) { bytes.clear(); }},
      {"longer", [](std::string& bytes) { bytes += 'x'; }},
      {"another magic", [](std::string& bytes) { bytes[0] = 'X'; }},
      {"another art's hash", [](std::string& bytes) { bytes[16] = static_cast<char>(~bytes[16]); }},
      {"a huge width", [](std::string& bytes) { bytes[7] = 0x7f; }},
      // What a power cut can leave: the header in place and the rows zeroed.
      {"rows zeroed", [](std::string& bytes) { std::fill(bytes.begin() + 32, bytes.end(), '\0'); }},
      {"one pixel changed", [](std::string& bytes) { bytes[bytes.size() - 5] ^= 1; }},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so the file just stored is the only one there to damage.
    testing_support::TempDir dir;
    const RasterCache cache(dir.path());
    SDL_Surface* kept = Stripes(4, 4);
    cache.Store(kArt, 4, 4, kept);
    SDL_FreeSurface(kept);
    sdl_testing::DamageOnlyFileIn(dir.path(), c.damage);
    EXPECT_EQ(cache.Load(kArt, 4, 4), nullptr) << c.name;
  }
}

TEST(RasterCache, AFolderThatCannotBeWrittenKeepsNothingAndLeavesNoPartialFile) {
  testing_support::TempDir dir;
  // The temporary stream closes at the end of this statement, so the file exists before the cache
  // is given its path as a folder.
  std::ofstream(dir.path() + "/taken") << "a file where the folder would go";
  const RasterCache cache(dir.path() + "/taken");
  SDL_Surface* kept = Stripes(2, 2);
  cache.Store(kArt, 2, 2, kept);
  SDL_FreeSurface(kept);
  EXPECT_EQ(cache.Load(kArt, 2, 2), nullptr);
  EXPECT_EQ(sdl_testing::OnlyFileIn(dir.path()), dir.path() + "/taken");
}

}  // namespace
