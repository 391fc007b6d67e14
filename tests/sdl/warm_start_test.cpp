// A start with the picture cache filled by an earlier one shows the very same first frame, a
// damaged cache file is drawn again rather than shown, and the cache keeps only the sizes
// pictures rest at, not those a wipe or a zooming panel passes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/app_options.h"
#include "app/game_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Reads in binary so the bytes arrive unchanged; a file that cannot be opened gives an empty
// string, not an error.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects names only, sorted by the set, so comparing two results ignores directory order and
// says nothing about sizes or contents.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.insert(entry.path().filename().string());
  return files;
}

TEST(WarmStart, ShowsTheSameFirstFrameFromTheCacheAndRedrawsWhatIsDamaged) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  rabbit::AppOptions options;
  options.headless = true;
  options.frames = 1;
  options.seed = 1;
  options.dataDir = dir.path() + "/data";
  const std::string cache = options.dataDir + "/picture-cache";

  options.screenshot = dir.path() + "/cold.png";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  const std::set<std::string> kept = FilesIn(cache);
  std::size_t labels = 0;
  for (const std::string& file : kept) labels += file.ends_with(".label") ? 1 : 0;
  EXPECT_GT(labels, 0u) << "the home screen's labels were not kept";

  options.screenshot = dir.path() + "/warm.png";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  EXPECT_EQ(FilesIn(cache), kept) << "a warm start keeps nothing new";

  // Every kept file cut short: each is drawn again, and kept again whole.
  for (const std::string& file : kept) {
    const std::string path = cache + "/" + file;
    const std::string bytes = Contents(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  }
  options.screenshot = dir.path() + "/damaged.png";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  EXPECT_FALSE(log.LinesStartingWith("RasterCache: ").empty()) << "a damaged raster went unsaid";

  const std::string cold = Contents(dir.path() + "/cold.png");
  ASSERT_FALSE(cold.empty());
  EXPECT_TRUE(Contents(dir.path() + "/warm.png") == cold) << "the warm start drew another frame";
  EXPECT_TRUE(Contents(dir.path() + "/damaged.png") == cold) << "a damaged file was shown";
  options.screenshot = dir.path() + "/again.png";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  EXPECT_TRUE(Contents(dir.path() + "/again.png") == cold);
}

TEST(WarmStart, KeepsOneSizeOfEachPictureThroughTheWipeAndTheStoryAndStaysWarm) {
  testing_support::TempDir dir;
  rabbit::AppOptions options;
  options.headless = true;
  options.seed = 1;
  options.scale = 2;
  // The bot goes from the home screen through the loader's wipe and the story's zooming panels
  // into the game.
  options.autoplay = true;
  options.frames = 600;
  options.dataDir = dir.path() + "/run";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  const std::string cache = options.dataDir + "/picture-cache";
  std::set<std::string> rasters;
  std::set<std::string> pictures;
  for (const std::string& file : FilesIn(cache)) {
    if (!file.ends_with(".argb")) continue;
    rasters.insert(file);
    // Named by the art's hash, then the size.
    EXPECT_TRUE(pictures.insert(file.substr(0, file.find('-'))).second)
        << "a second size of " << file << " was kept";
  }
  EXPECT_GT(rasters.size(), 5u) << "the pictures the run rested on were not kept";

  // A first start's preferences beside that cache: the same first frame, all of it from the
  // disk, so nothing is rasterized and kept anew.
  options.autoplay = false;
  options.frames = 1;
  options.dataDir = dir.path() + "/warm";
  std::filesystem::create_directories(options.dataDir);
  std::filesystem::copy(cache, options.dataDir + "/picture-cache");
  options.screenshot = dir.path() + "/warm.png";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  std::set<std::string> after;
  for (const std::string& file : FilesIn(options.dataDir + "/picture-cache")) {
    if (file.ends_with(".argb")) after.insert(file);
  }
  EXPECT_EQ(after, rasters) << "the warm start's first frame rasterized pictures";

  options.dataDir = dir.path() + "/cold";
  options.screenshot = dir.path() + "/cold.png";
  ASSERT_EQ(rabbit::RunGame(options), 0);
  const std::string cold = Contents(dir.path() + "/cold.png");
  ASSERT_FALSE(cold.empty());
  EXPECT_TRUE(Contents(dir.path() + "/warm.png") == cold);
}

}  // namespace
