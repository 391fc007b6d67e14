// Wide screens (a tablet either way up, a desktop window) show the home screen's and the story
// page's art out to their edges, never flat bars of the camera's colour beside a phone-wide
// column; the phone's own screen is laid out as it always was.
#include <gtest/gtest.h>

#include <string>

#include "app/app_options.h"
#include "app/game_app.h"
#include "sdl/sdl_test_world.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using sdl_testing::FramePixels;
using sdl_testing::Rgb;

struct Size {
  int width, height;
};

std::string Name(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The game run headless at `size` for `frames`, its last frame's file.
std::string Shoot(const testing_support::TempDir& dir, Size size, int frames, bool autoplay) {
  rabbit::AppOptions options;
  options.headless = true;
  options.autoplay = autoplay;
  options.seed = 1;
  options.frames = frames;
  options.width = size.width;
  options.height = size.height;
  options.dataDir = dir.path() + "/data-" + Name(size);
  options.screenshot = dir.path() + "/" + Name(size) + ".png";
  EXPECT_EQ(rabbit::RunGame(options), 0);
  return options.screenshot;
}

bool Sea(Rgb c) {
  return c.b > c.r + 80;
}
bool Sand(Rgb c) {
  return c.r > c.b + 40 && c.g > c.b;
}

const Size kWide[] = {{1024, 768}, {768, 1024}, {2560, 1440}};

TEST(WideScreen, TheHomeScreensSkySeaAndSandReachBothEdges) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  for (const Size size : kWide) {
    SCOPED_TRACE(Name(size));
    FramePixels frame(Shoot(dir, size, 20, false));
    ASSERT_TRUE(frame.valid());
    // Heights as fractions of the screen from the bottom: the beach, the sea, the sky's top.
    const int sand = size.height * 5 / 100;
    const int sea = size.height * 25 / 100;
    const int sky = size.height * 97 / 100;
    const Rgb cameraSky{140, 212, 245};
    for (const int x : {0, 1, size.width - 2, size.width - 1}) {
      SCOPED_TRACE("column " + std::to_string(x));
      EXPECT_TRUE(Sand(frame.At(x, sand))) << frame.At(x, sand);
      EXPECT_TRUE(Sea(frame.At(x, sea))) << frame.At(x, sea);
      EXPECT_NE(frame.At(x, sky), cameraSky);
    }
  }
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST(WideScreen, TheStoryPagesPaperAndSeaReachBothEdges) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  for (const Size size : kWide) {
    SCOPED_TRACE(Name(size));
    // The bot presses play at once; the first chapter is due, and shows for a few seconds.
    FramePixels frame(Shoot(dir, size, 300, true));
    ASSERT_TRUE(frame.valid());
    ASSERT_TRUE(log.Contains("It's story time, chapter: 1"));
    const int foot = size.height / 100;
    for (const int x : {0, size.width - 1}) {
      SCOPED_TRACE("column " + std::to_string(x));
      EXPECT_TRUE(Sea(frame.At(x, foot))) << frame.At(x, foot);
    }
  }
}

}  // namespace
