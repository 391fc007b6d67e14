// Screenshots: the last presented frame as a PNG at the renderer's pixel size.
#include <gtest/gtest.h>

#include <string>

#include "sdl/sdl_test_world.h"

namespace {

using sdl_testing::FramePixels;
using sdl_testing::SdlTestWorld;

TEST(SdlScreenshot, IsAPngOfTheWindowsPixelSizeHoldingTheLastFrame) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{390, 844}, Case{200, 300}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SdlTestWorld scene({}, c.width, c.height);
    ASSERT_TRUE(scene.initialized);
    scene.Step();
    scene.camera->backgroundColor = {1, 0, 0, 1};
    scene.Step();

    const std::string path = scene.dir.path() + "/shot.png";
    ASSERT_TRUE(scene.backend.SaveScreenshot(path));
    FramePixels frame(path);
    ASSERT_TRUE(frame.valid()) << IMG_GetError();
    EXPECT_EQ(frame.width(), scene.backend.pixelSize().x);
    EXPECT_EQ(frame.height(), scene.backend.pixelSize().y);
    EXPECT_EQ(frame.width(), c.width);
    EXPECT_EQ(frame.height(), c.height);
    EXPECT_EQ(frame.Count({255, 0, 0}), c.width * c.height);
  }
}

TEST(SdlScreenshot, FailsWithOneLogLineBeforeAnyFrameOrWhereNothingCanBeWritten) {
  SdlTestWorld scene;
  EXPECT_FALSE(scene.backend.SaveScreenshot(scene.dir.path() + "/early.png"));
  EXPECT_EQ(scene.log.errors().size(), 1u);

  scene.Step();
  EXPECT_FALSE(scene.backend.SaveScreenshot(scene.dir.path() + "/no/such/folder/shot.png"));
  EXPECT_EQ(scene.log.errors().size(), 2u);
}

}  // namespace
