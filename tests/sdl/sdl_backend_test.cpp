// The desktop backend as a Backend: headless it keeps no wall clock, so a seed replays alike.
#include <gtest/gtest.h>

#include "sdl/sdl_test_world.h"

namespace {

TEST(SdlBackend, HeadlessFramesAreFixedSixtiethsHoweverLongTheyTake) {
  sdl_testing::SdlTestWorld scene;
  ASSERT_TRUE(scene.initialized);
  for (int i = 0; i < 3; ++i) {
    SDL_Delay(20);
    scene.Step();
    EXPECT_FLOAT_EQ(scene.world.clock().unscaledDeltaTime, engine::kFixedFrameSeconds);
  }
  EXPECT_EQ(scene.world.screen().width, 390);
  EXPECT_EQ(scene.world.screen().height, 844);
}

}  // namespace
