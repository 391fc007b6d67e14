// Drawing a frame the cheap way gives the pixels of drawing it call by call: the sea's tiles from
// their opaque composite with no clear under them, a back part that stays the same from the
// layer kept of it, until a sprite in it moves or a picture it drew is gone, and in the window,
// which keeps its pixels, only the places that changed drawn again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "sdl/sdl_test_world.h"

namespace {

using engine::Vec3;
using sdl_testing::FramePixels;
using sdl_testing::SdlTestWorld;

// A square of `fill` at half opacity with a ring of full opacity: blended pixels inside.
std::string SeeThroughSquare(const std::string& fill) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
         "viewBox=\"0 0 100 100\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"" +
         fill + "\" fill-opacity=\"0.5\"/><circle cx=\"50\" cy=\"50\" r=\"30\" fill=\"" + fill +
         "\"/></svg>";
}

// The largest difference of a channel between the two frames, over every pixel.
int LargestDifference(const std::string& a, const std::string& b) {
  const FramePixels first(a);
  const FramePixels second(b);
  if (!first.valid() || !second.valid() || first.width() != second.width() ||
      first.height() != second.height()) {
    return 256;
  }
  int largest = 0;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) {
      const sdl_testing::Rgb p = first.At(x, y);
      const sdl_testing::Rgb q = second.At(x, y);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  }
  return largest;
}

// The window's own pixels as the last frame left them, row after row.
std::vector<Uint32> WindowPixels(SDL_Window* window) {
  std::vector<Uint32> pixels;
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  if (!shown) return pixels;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return pixels;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    pixels.insert(pixels.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  return pixels;
}

int LargestDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  if (a.empty() || a.size() != b.size()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                           static_cast<int>((b[i] >> shift) & 0xFF)));
    }
  }
  return largest;
}

class Layered : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.initialized);
    AddPicture("tile", SeeThroughSquare("#66ccff"), 1);
    AddPicture("crate", SeeThroughSquare("#cc6633"), 2);
    AddPicture("flag", SeeThroughSquare("#ffee00"), 1);
  }

  void AddPicture(const std::string& name, const std::string& svg, float size) {
    engine::SpriteInfo info;
    info.file = scene.WriteFile(name + ".svg", svg);
    info.size = {size, size};
    scene.world.spriteCatalog().Add(name, info);
  }

  // The sea: see-through tiles side by side over the whole 3.9 × 8.44-unit frame, at the back.
  void LaySea(float offsetX = 0) {
    for (int column = -2; column <= 2; ++column) {
      for (int row = -5; row <= 5; ++row) {
        scene.Show("tile", {static_cast<float>(column) + offsetX, static_cast<float>(row), 0},
                   -100);
      }
    }
  }

  // The frame as it is drawn now, and the same world drawn once more with nothing kept.
  int DifferenceFromPlainDrawing() {
    const std::string kept = scene.Screenshot();
    frameRenderer().KeepLayers(false);
    scene.Step();
    const std::string plain = scene.Screenshot();
    frameRenderer().KeepLayers(true);
    return LargestDifference(kept, plain);
  }

  // The window as the last frames left it, and the window once the same world is drawn whole
  // with nothing kept.
  int WindowDifferenceFromPlainDrawing() {
    const std::vector<Uint32> repaired = WindowPixels(scene.backend.window());
    frameRenderer().KeepLayers(false);
    scene.Step();
    const std::vector<Uint32> plain = WindowPixels(scene.backend.window());
    frameRenderer().KeepLayers(true);
    return LargestDifference(repaired, plain);
  }

  double FrameArea() const {
    return static_cast<double>(scene.world.screen().width) * scene.world.screen().height;
  }

  engine::sdl::FrameRenderer& frameRenderer() { return *scene.backend.frameRenderer(); }

  SdlTestWorld scene;
};

TEST_F(Layered, TheSeaIsDrawnOpaqueWithNoClearUnderItAndLooksTheSame) {
  LaySea(0.37f);
  scene.Show("flag", {0.2f, 0.3f, 0}, 5);
  scene.Step();
  EXPECT_TRUE(frameRenderer().layers().clearSkipped()) << "the sea covers the frame";
  EXPECT_LE(DifferenceFromPlainDrawing(), 2);
}

TEST_F(Layered, ASeaThatLeavesAGapIsDrawnOverTheClearedBackground) {
  // One column short on the right: the background colour shows there.
  for (int column = -2; column <= 0; ++column) {
    for (int row = -5; row <= 5; ++row) {
      scene.Show("tile", {static_cast<float>(column), static_cast<float>(row), 0}, -100);
    }
  }
  scene.Step();
  EXPECT_FALSE(frameRenderer().layers().clearSkipped());
  EXPECT_LE(DifferenceFromPlainDrawing(), 2);
  const FramePixels frame(scene.Screenshot());
  EXPECT_EQ(frame.At(380, 400), SdlTestWorld::kBackground);
}

TEST_F(Layered, AStillBackPartIsKeptAndDroppedWhenASpriteInItMoves) {
  LaySea();
  std::vector<engine::GameObject*> crates;
  for (int i = 0; i < 12; ++i) {
    crates.push_back(&scene.Show("crate", {-1.2f + 0.2f * i, -3.5f + 0.6f * i, 0}, i).gameObject());
  }
  engine::GameObject& flag = scene.Show("flag", {0, 0, 0}, 50).gameObject();

  // The flag on top moves every frame; the sea and crates under it stay.
  for (int frame = 0; frame < 6; ++frame) {
    flag.transform().SetPosition({0.05f * frame, 0, 0});
    scene.Step();
  }
  const std::size_t kept = frameRenderer().layers().keptCalls();
  EXPECT_GE(kept, 12u + 55u) << "the sea's 55 tiles and the 12 crates come from the kept layer";
  EXPECT_LE(DifferenceFromPlainDrawing(), 2);

  // A crate in the middle moves: the kept layer holds it where it was, so it goes.
  for (int frame = 0; frame < 6; ++frame) scene.Step();
  ASSERT_GT(frameRenderer().layers().keptCalls(), 0u);
  crates[6]->transform().SetPosition({1.0f, 1.0f, 0});
  scene.Step();
  EXPECT_LT(frameRenderer().layers().keptCalls(), kept);
  EXPECT_LE(DifferenceFromPlainDrawing(), 2) << "the crate is drawn where it went";
}

TEST_F(Layered, TheWindowIsDrawnAgainOnlyWhereTheFrameChanged) {
  // A flag moving over the sea and crates, and later under a turned crate and a stretched one
  // it passes near: each changed frame draws a small part of the window, and the window then
  // holds what drawing the frame whole gives.
  LaySea(0.37f);
  for (int i = 0; i < 12; ++i) scene.Show("crate", {-1.2f + 0.2f * i, -3.5f + 0.6f * i, 0}, i);
  engine::GameObject& flag = scene.Show("flag", {-1.0f, 1.0f, 0}, 50).gameObject();
  engine::GameObject& turned = scene.Show("crate", {0.6f, 1.2f, 0}, 60).gameObject();
  turned.transform().SetRotation(engine::Quat::AboutZ(30));
  engine::GameObject& stretched = scene.Show("flag", {1.2f, 0.4f, 0}, 70).gameObject();
  stretched.transform().SetLocalScale({0.5f, 1.6f, 1});
  scene.Step(4);
  ASSERT_GT(frameRenderer().layers().keptCalls(), 0u);

  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    flag.transform().SetPosition({-1.0f + 0.07f * frame, 1.0f - 0.01f * frame, 0});
    scene.Step();
    // The frame after a comparison is drawn whole, as its layers were just turned on again.
    if (frame % 6 != 1 || frame == 1) {
      EXPECT_GT(frameRenderer().layers().drawnArea(), 0);
      EXPECT_LT(frameRenderer().layers().drawnArea(), 0.5 * FrameArea());
    }
    if (frame % 6 == 0) {
      EXPECT_EQ(WindowDifferenceFromPlainDrawing(), 0);
    }
  }

  // A frame that changes nothing draws nothing; the window forgotten, it is drawn whole.
  scene.Step(2);
  EXPECT_EQ(frameRenderer().layers().drawnArea(), 0);
  frameRenderer().WindowChanged();
  scene.Step();
  EXPECT_EQ(frameRenderer().layers().drawnArea(), FrameArea());
  EXPECT_EQ(WindowDifferenceFromPlainDrawing(), 0);
}

}  // namespace
