// The sea as the software renderer draws it while the camera glides fastest, between a won road
// and the next (seed 7, the bot falling on level 3), at one and at three pixels per point: the
// camera's bare background colour shows nowhere, neither as a patch nor as a strip.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "backends/sdl/color_bytes.h"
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
  for (float scale : {1.0f, 3.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    testing_support::TempDir dir;
    testing_support::LogCapture log;
    engine::Random::Seed(7);
    engine::Preferences preferences(dir.path());
    engine::World world;
    engine::sdl::SdlBackend sdl;
    ASSERT_TRUE(sdl.Init(testing_support::HeadlessPhoneOptions(scale)));
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(&preferences));
    world.RegisterScene(rabbit::kGameSceneName, rabbit::BuildGameScene);
    world.LoadScene(rabbit::kGameSceneName);
    rabbit::Autoplay bot(3);
    const engine::FrameInputHook hook = [&bot](engine::Input& input) { bot.Feed(input); };

    // Only frames that follow a fast move of the camera are drawn and read back: the glide goes
    // on, so the next frame moves fast too.
    constexpr float kFastMove = 0.12f;  // world units in one frame
    int looked = 0;
    engine::Vec3 eye;
    float lastMove = 0;
    for (int frame = 0; frame < 60 * 60 && !log.Contains(kDeathLine) && looked < 12; ++frame) {
      const bool look = lastMove > kFastMove && frame % 3 == 0;
      world.SetFrameSink(look ? &sdl : nullptr);
      ASSERT_TRUE(engine::RunFrame(world, sdl, hook));
      const engine::Camera& camera = *world.mainCamera();
      lastMove = (camera.transform().position() - eye).Length();
      eye = camera.transform().position();
      if (!look) continue;
      ++looked;
      const std::string shot = dir.path() + "/glide.png";
      ASSERT_TRUE(sdl.SaveScreenshot(world, shot));
      FramePixels pixels(shot);
      ASSERT_TRUE(pixels.valid());
      const SDL_Color clear = engine::sdl::ToSdlColor(camera.backgroundColor);
      const Rgb bare{clear.r, clear.g, clear.b};
      // Bare background where two bare pixels touch: any patch or strip the sea left open. (A
      // lone pixel where four tiles' rounded corners meet is the renderer's to close.)
      std::string where;
      int patches = 0;
      for (int y = 0; y + 1 < pixels.height(); ++y) {
        for (int x = 0; x + 1 < pixels.width(); ++x) {
          if (!(pixels.At(x, y) == bare)) continue;
          if (!(pixels.At(x + 1, y) == bare) && !(pixels.At(x, y + 1) == bare)) continue;
          if (++patches <= 4) where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
      EXPECT_EQ(patches, 0) << "frame " << world.clock().frameCount << ", the camera moving "
                            << lastMove << " units a frame; bare at" << where;
    }
    EXPECT_GE(looked, 8) << "too few fast glides to look at";
  }
}

}  // namespace
