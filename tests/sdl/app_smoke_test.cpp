// The whole game run the way a tool runs it: headless, the bot going from the home screen through
// the first chapter of the story into the game and playing, a screenshot at the end.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app_options.h"
#include "app/game_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(AppSmoke, AutoplayRunEndsCleanlyWithAScreenshotOfTheGame) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  rabbit::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.frames = 1200;
  options.seed = 1;
  options.dataDir = dir.path() + "/data";
  options.screenshot = dir.path() + "/last.png";

  ASSERT_EQ(rabbit::RunGame(options), 0);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  EXPECT_TRUE(log.Contains("best 0"));
  EXPECT_TRUE(log.Contains("Finished! Next level: 1"));

  SDL_Surface* shot = IMG_Load(options.screenshot.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 390);
  EXPECT_EQ(shot->h, 844);
  // Water, grass, earth, the rabbit and the label: a real frame has many colours, a blank one few.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> colours;
  const auto* pixels = static_cast<const Uint32*>(rgba->pixels);
  for (int i = 0; i < rgba->w * rgba->h; i += 7) colours.insert(pixels[i] >> 12);
  EXPECT_GT(colours.size(), 50u);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(shot);
}

TEST(AppSmoke, AScreenshotThatCannotBeWrittenIsAnErrorLineAndStatusOne) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  rabbit::AppOptions options;
  options.headless = true;
  options.frames = 2;
  options.dataDir = dir.path() + "/data";
  options.screenshot = "/dev/full";

  EXPECT_EQ(rabbit::RunGame(options), 1);
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_EQ(log.errors()[0], "Screenshot: cannot write /dev/full: is not a regular file");
  EXPECT_EQ(log.errors()[1], "Could not write the screenshot /dev/full");
}

}  // namespace
