// A smooth stretch through the kept scratch texture gives exactly the pixels SDL's software
// renderer gives when it makes its own scratch surface: blended and tinted, inside the frame and
// reaching past its edges, inside a clip, into the window and into a texture.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/smooth_stretch.h"
#include "sdl/sdl_test_world.h"

namespace {

// Draws the same picture twice for each case, once with SDL_RenderCopyF and once with
// SmoothStretch::Copy, and counts the pixels whose colours differ. Each draw starts from a cleared
// frame and sets the same clip, tint and opacity, so the copying call is the only difference.
// Afterwards it checks the stretches that Copy must decline by returning false. This one number
// sizes the window, the target texture and the read-back buffer, which have to agree.
constexpr int kFrame = 120;

// A 40×30 picture whose colour and opacity change from pixel to pixel, so a sample taken a
// pixel off shows.
SDL_Texture* Picture(SDL_Renderer* renderer) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      // Red reaches at most 39 × 6 = 234 and green 29 × 8 = 232, so neither spills into the next
      // channel; opacity and blue are wrapped at 256. At x 10, y 5 the pixel is 0xA93C2832.
      const Uint32 alpha = (x * 37 + y * 11) % 256;
      row[x] = alpha << 24 | static_cast<Uint32>(x * 6) << 16 | static_cast<Uint32>(y * 8) << 8 |
               static_cast<Uint32>((x * y) % 256);
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// Reads from whichever render target is current, so it has to run before the target is switched.
std::vector<Uint32> Read(SDL_Renderer* renderer) {
  std::vector<Uint32> pixels(kFrame * kFrame);
  const SDL_Rect area{0, 0, kFrame, kFrame};
  SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kFrame * 4);
  return pixels;
}

TEST(SmoothStretch, DrawsWhatSdlDrawsThroughItsOwnScratchSurface) {
  sdl_testing::SdlTestWorld scene({}, kFrame, kFrame);
  ASSERT_TRUE(scene.initialized);
  SDL_Renderer* renderer = SDL_GetRenderer(scene.backend.window());
  SDL_Texture* picture = Picture(renderer);
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, kFrame, kFrame);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(target, nullptr);
  // One object serves every case, so its scratch texture is reused across different sizes and both
  // targets, where leftovers from an earlier stretch would show.
  engine::sdl::SmoothStretch stretch(renderer);

  struct Case {
    const char* what;
    SDL_FRect to;
    SDL_Color mod;
    bool clipped;
  };
  // Fractional positions and sizes exercise the rounding to whole pixels as well. The third case
  // starts at x -20.4 and the fourth ends at 88.2 + 66.6 = 154.8, beyond the 120-pixel frame.
  const Case cases[] = {
      {"grown inside", {10.3f, 20.7f, 83.5f, 61.2f}, {255, 255, 255, 255}, false},
      {"shrunk and tinted", {50.6f, 5.1f, 17.9f, 13.3f}, {200, 120, 255, 160}, false},
      {"past the left and top", {-20.4f, -9.8f, 70.2f, 50.9f}, {255, 255, 255, 255}, false},
      {"past the right and bottom", {88.2f, 95.5f, 66.6f, 44.4f}, {255, 230, 90, 200}, false},
      {"inside a clip", {12.5f, 30.25f, 90.1f, 70.3f}, {255, 255, 255, 128}, true},
  };
  // Holds the whole clipped case: that spans x 12.5 to 102.6 and y 30.25 to 100.55, within 5 to
  // 105 and 15 to 115.
  const SDL_Rect clip{5, 15, 100, 100};
  // A null target means the window; the cast gives both list entries the same type.
  for (SDL_Texture* frame : {static_cast<SDL_Texture*>(nullptr), target}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (frame ? " into a texture" : " into the window"));
      SDL_SetRenderTarget(renderer, frame);
      const auto draw = [&](bool kept) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 40, 90, 140, 255);
        SDL_RenderClear(renderer);
        if (c.clipped) SDL_RenderSetClipRect(renderer, &clip);
        SDL_SetTextureColorMod(picture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(picture, c.mod.a);
        if (kept) {
          EXPECT_TRUE(stretch.Copy(picture, c.mod, nullptr, c.to, c.clipped ? &clip : nullptr));
        } else {
          SDL_RenderCopyF(renderer, picture, nullptr, &c.to);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        return Read(renderer);
      };
      const std::vector<Uint32> sdl = draw(false);
      const std::vector<Uint32> kept = draw(true);
      int differing = 0;
      // The mask drops the top byte, so opacity is ignored: 0xFF285A8C and 0x00285A8C count as the
      // same pixel.
      for (std::size_t i = 0; i < sdl.size(); ++i)
        differing += (sdl[i] ^ kept[i]) & 0xFFFFFF ? 1 : 0;
      EXPECT_EQ(differing, 0);
    }
  }

  // What SDL stretches without a scratch surface it leaves to SDL.
  SDL_SetRenderTarget(renderer, nullptr);
  const SDL_Color plain{255, 255, 255, 255};
  EXPECT_FALSE(stretch.Copy(picture, plain, nullptr, {5, 5, 40, 30}, nullptr)) << "its own size";
  // Covers x 30 to 75 and y 40 to 75, while the copy spans 5 to 85 and 5 to 65, so the clip cuts
  // through the picture, unlike the clip above.
  const SDL_Rect cutting{30, 40, 45, 35};
  EXPECT_FALSE(stretch.Copy(picture, plain, nullptr, {5, 5, 80, 60}, &cutting)) << "cut short";
  // Changed last because the filter stays with the texture. The next call has no clip and doubles
  // the size, leaving the nearest filter as the reason to decline.
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  EXPECT_FALSE(stretch.Copy(picture, plain, nullptr, {5, 5, 80, 60}, nullptr)) << "nearest";
  SDL_DestroyTexture(target);
  SDL_DestroyTexture(picture);
}

}  // namespace
