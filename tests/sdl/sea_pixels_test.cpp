// The sea as the software renderer draws it while the camera glides fastest, between a won road
// and the next, on a few seeds and screens at one to three pixels per point: not one pixel of the
// camera's bare background shows. The frames looked at are drawn over a background colour of
// the test's own that nothing in the game's art has, since the sea is see-through over the
// game's own background, which fades through the very blues its waves are drawn in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "backends/sdl/sdl_backend.h"
#include "platform/core/random.h"
#include "platform/frame/run_frame.h"
#include "platform/render/camera.h"
#include "platform/storage/preferences.h"
#include "scenes/game_scene.h"
#include "scenes/scene_table.h"
#include "sdl/sdl_test_world.h"
#include "support/headless_phone.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using sdl_testing::FramePixels;
using sdl_testing::Rgb;

const std::string kDeathLine = "You're dead! Restart Game";

TEST(SdlSea, NoFrameOfAFastGlideShowsTheBareBackground) {
  struct Case {
    std::uint32_t seed;
    int fallOnLevel;
    int width, height;
    float scale;
  };
  const Case cases[] = {
      {7, 3, 390, 844, 1}, {7, 3, 390, 844, 3}, {11, 3, 844, 390, 1}, {23, 4, 360, 780, 2.5f}};
  // Magenta: blended with any colour of the sea's art it is magenta no more.
  const engine::Color kBare{1, 0, 1, 1};
  const Rgb bareColour{255, 0, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + " at " + std::to_string(c.scale));
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    engine::Random::Seed(c.seed);
    engine::Preferences preferences(dir.path());
    engine::World world;
    engine::sdl::SdlBackend sdl;
    // The phone's screen, or a wider or narrower one at the case's density.
    engine::sdl::BackendOptions options = testing_support::HeadlessPhoneOptions(c.scale);
    options.width = c.width;
    options.height = c.height;
    ASSERT_TRUE(sdl.Init(options));
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(&preferences));
    world.RegisterScene(rabbit::kGameSceneName, rabbit::BuildGameScene);
    world.LoadScene(rabbit::kGameSceneName);
    rabbit::Autoplay bot(c.fallOnLevel);
    const engine::FrameInputHook hook = [&bot](engine::Input& input) { bot.Feed(input); };

    // Only frames that follow a fast move of the camera are drawn and read back: the glide goes
    // on, so the next frame moves fast too.
    constexpr float kFastMove = 0.12f;  // world units in one frame
    int looked = 0;
    engine::Vec3 eye;
    float lastMove = 0;
    world.SetFrameSink(nullptr);
    for (int frame = 0; frame < 60 * 60 && !log.Contains(kDeathLine) && looked < 12; ++frame) {
      const bool look = lastMove > kFastMove && frame % 3 == 0;
      ASSERT_TRUE(engine::RunFrame(world, sdl, hook));
      engine::Camera& camera = *world.mainCamera();
      lastMove = (camera.transform().position() - eye).Length();
      eye = camera.transform().position();
      if (!look) continue;
      ++looked;
      // The frame as the game laid it out, drawn over the test's background.
      const engine::Color background = camera.backgroundColor;
      camera.backgroundColor = kBare;
      sdl.Present(world);
      camera.backgroundColor = background;
      const std::string shot = dir.path() + "/glide.png";
      ASSERT_TRUE(sdl.SaveScreenshot(world, shot));
      FramePixels pixels(shot);
      ASSERT_TRUE(pixels.valid());
      std::string where;
      int bare = 0;
      for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
          if (!(pixels.At(x, y) == bareColour)) continue;
          if (++bare <= 4) where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
      EXPECT_EQ(bare, 0) << "frame " << world.clock().frameCount << ", the camera moving "
                         << lastMove << " units a frame; bare at" << where;
    }
    EXPECT_GE(looked, 8) << "too few fast glides to look at";
  }
}

}  // namespace
