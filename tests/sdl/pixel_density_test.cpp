// The frame at a phone's pixel density: drawn straight into the window, the sea's see-through
// tiles meeting without a seam at any density, steady tints baked without changing a pixel,
// labels laid out once, and the game itself looking the same at three times the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/app_options.h"
#include "app/game_app.h"
#include "platform/ui/ui_text.h"
#include "sdl/sdl_test_world.h"

namespace {

using sdl_testing::FramePixels;
using sdl_testing::Rgb;
using sdl_testing::SdlTestWorld;

TEST(SdlDensity, TheFrameIsDrawnStraightIntoTheWindowAndTheScreenshotIsThatFrame) {
  SdlTestWorld scene({}, 200, 300, 2);
  ASSERT_TRUE(scene.initialized);
  scene.AddSquareSprite("red", "#FF0000");
  scene.Show("red", {0, 0, 0}).color.a = 0.5f;
  scene.Step();
  EXPECT_EQ(scene.world.screen().width, 400);
  EXPECT_EQ(scene.world.screen().height, 600);

  SDL_Surface* window = SDL_GetWindowSurface(scene.backend.window());
  ASSERT_NE(window, nullptr);
  SDL_Surface* shown = SDL_ConvertSurfaceFormat(window, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(shown, nullptr);
  FramePixels shot(scene.Screenshot());
  ASSERT_EQ(shot.width(), shown->w);
  ASSERT_EQ(shot.height(), shown->h);
  int differing = 0;
  for (int y = 0; y < shown->h; ++y) {
    const auto* row = static_cast<const Uint8*>(shown->pixels) + y * shown->pitch;
    for (int x = 0; x < shown->w; ++x) {
      const Rgb inWindow{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
      differing += shot.At(x, shown->h - 1 - y) == inWindow ? 0 : 1;
    }
  }
  SDL_FreeSurface(shown);
  EXPECT_EQ(differing, 0);
  EXPECT_NE(shot.At(200, 300), SdlTestWorld::kBackground) << "the square is in both";
}

TEST(SdlDensity, SeeThroughTilesMeetWithoutASeamAtEveryDensity) {
  // The game's camera (7.8 units above and below) on its phone: 54.1 pixels per unit at 1,
  // 162.3 at 3; the grid starts off the pixel grid so every edge lands on a fraction.
  for (const float scale : {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    SdlTestWorld scene({}, 390, 844, scale);
    ASSERT_TRUE(scene.initialized);
    scene.camera->orthographicSize = 7.8f;
    scene.AddSquareSprite("white", "#FFFFFF", 0.9f);
    for (int row = -2; row <= 2; ++row) {
      for (int column = -2; column <= 2; ++column) {
        scene.Show("white", {0.9f * column + 0.137f, 0.9f * row + 0.071f, 0}).color.a = 0.5f;
      }
    }
    scene.Step();

    FramePixels frame(scene.Screenshot());
    const int centreX = frame.width() / 2;
    const int centreY = frame.height() / 2;
    const Rgb once = frame.At(centreX, centreY);
    ASSERT_NE(once, SdlTestWorld::kBackground);
    int x0 = centreX, x1 = centreX, y0 = centreY, y1 = centreY;
    while (x0 > 0 && frame.At(x0 - 1, centreY) != SdlTestWorld::kBackground) --x0;
    while (x1 + 1 < frame.width() && frame.At(x1 + 1, centreY) != SdlTestWorld::kBackground) ++x1;
    while (y0 > 0 && frame.At(centreX, y0 - 1) != SdlTestWorld::kBackground) --y0;
    while (y1 + 1 < frame.height() && frame.At(centreX, y1 + 1) != SdlTestWorld::kBackground) ++y1;
    const float side = 5 * 0.9f * (844 * scale) / (2 * 7.8f);
    EXPECT_NEAR(x1 - x0 + 1, side, 2);
    EXPECT_NEAR(y1 - y0 + 1, side, 2);
    // No darker line where two tiles overlap, no background line where they fall short.
    const int area = (x1 - x0 + 1) * (y1 - y0 + 1);
    EXPECT_EQ(frame.CountIn(once, x0, y0, x1 + 1, y1 + 1), area);
  }
}

TEST(SdlDensity, ASteadyTintIsBakedAndDrawsWhatTheModulatedCopyDrew) {
  SdlTestWorld scene;
  scene.AddSquareSprite("white", "#FFFFFF");
  engine::SpriteRenderer& sprite = scene.Show("white", {0, 0, 0});
  sprite.color = {1, 0, 0, 0.5f};
  scene.Step();
  const Rgb modulated = FramePixels(scene.Screenshot()).At(195, 422);
  const std::size_t before = scene.backend.frameRenderer()->textures().textureCount();

  scene.Step(5);
  const Rgb baked = FramePixels(scene.Screenshot()).At(195, 422);
  // SDL's fast blend rounds its sums a little differently from its modulating one.
  EXPECT_NEAR(baked.r, modulated.r, 1);
  EXPECT_NEAR(baked.g, modulated.g, 1);
  EXPECT_NEAR(baked.b, modulated.b, 1);
  EXPECT_EQ(scene.backend.frameRenderer()->textures().textureCount(), before + 1);

  // A fade passes through a new tint every frame: a few are kept, none pile up.
  for (int frame = 0; frame < 60; ++frame) {
    sprite.color.a = static_cast<float>(frame) / 60.0f;
    scene.Step();
  }
  EXPECT_LE(scene.backend.frameRenderer()->textures().textureCount(), before + 4);
}

TEST(SdlDensity, ALabelIsLaidOutOnlyWhenItsTextOrSizeChanges) {
  SdlTestWorld scene;
  auto& label = scene.world.CreateObject("label").AddComponent<engine::UIText>();
  label.sizeDelta = {300, 60};
  label.fontSize = 40;
  label.SetText("Best: <color=#FFFF00>12</color>");
  const auto layouts = [&] { return scene.backend.frameRenderer()->text().layoutsMade(); };
  scene.Step(30);
  EXPECT_EQ(layouts(), 1u);

  label.SetText("Best: <color=#FFFF00>12</color>");
  scene.Step(5);
  EXPECT_EQ(layouts(), 1u) << "the same text again";
  label.SetText("13");
  scene.Step(5);
  EXPECT_EQ(layouts(), 2u);
  label.fontSize = 30;
  scene.Step(5);
  EXPECT_EQ(layouts(), 3u);
}

// The game's frame as a headless run at `scale` ends it, read back.
std::string PlayedShot(const std::string& folder, float scale) {
  rabbit::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.frames = 150;
  options.seed = 1;
  options.scale = scale;
  options.dataDir = folder + "/data-" + std::to_string(scale);
  options.screenshot = folder + "/shot-" + std::to_string(scale) + ".png";
  EXPECT_EQ(rabbit::RunGame(options), 0);
  return options.screenshot;
}

TEST(SdlDensity, TheSameMomentAtThreeTimesThePixelsIsTheSamePicture) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  FramePixels phone(PlayedShot(dir.path(), 1));
  FramePixels dense(PlayedShot(dir.path(), 3));
  ASSERT_EQ(phone.width(), 390);
  ASSERT_EQ(phone.height(), 844);
  ASSERT_EQ(dense.width(), 1170);
  ASSERT_EQ(dense.height(), 2532);
  // Each pixel of the phone's frame against the mean of the 3×3 it became: where the layout
  // fits the denser screen, only the art's sharper edges differ.
  int far = 0;
  for (int y = 0; y < 844; ++y) {
    for (int x = 0; x < 390; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
          const Rgb c = dense.At(x * 3 + dx, y * 3 + dy);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      const Rgb p = phone.At(x, y);
      const int worst =
          std::max({std::abs(r / 9 - p.r), std::abs(g / 9 - p.g), std::abs(b / 9 - p.b)});
      far += worst > 40 ? 1 : 0;
    }
  }
  EXPECT_LT(far, 390 * 844 / 50) << "pixels far from their denser counterpart";
}

}  // namespace
