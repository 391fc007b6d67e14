// Screenshots: the last presented frame as a PNG at the renderer's pixel size.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "sdl/sdl_test_world.h"

namespace {

using sdl_testing::FramePixels;
using sdl_testing::SdlTestWorld;

// Frames are drawn in a known background colour, saved as PNG and read back, so that counting
// pixels of one colour tells which frame a shot holds. The first test changes the colour between
// two frames and expects only the later one. The others make saving fail, and check that each
// failure logs one error and that a failed save leaves the disk as it was. A frame must have been
// stepped before a screenshot can succeed.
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
    ASSERT_TRUE(scene.backend.SaveScreenshot(scene.world, path));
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
  EXPECT_FALSE(scene.backend.SaveScreenshot(scene.world, scene.dir.path() + "/early.png"));
  // The log gathers errors over the whole test, so the count goes to 1 here and to 2 after the
  // next failure.
  EXPECT_EQ(scene.log.errors().size(), 1u);

  scene.Step();
  EXPECT_FALSE(
      scene.backend.SaveScreenshot(scene.world, scene.dir.path() + "/no/such/folder/shot.png"));
  EXPECT_EQ(scene.log.errors().size(), 2u);
}

// The file system refuses to grow files past a few kilobytes for the length of a scope, as a
// nearly full disk would: writes past it fail with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since by default SIGXFSZ ends the process. Only
  // the soft limit is lowered; the hard one stays, so the old value can be set again without
  // privileges. Both settings hold for the whole process, so keep the scope short.
  explicit FileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // A copy would put the old settings back a second time, perhaps in the middle of another scope.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    // Undone in reverse order: with the signal restored first, a large write in between could
    // still end the process.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }

 private:
  void (*previousSignal_)(int);
  rlimit previous_{};
};

TEST(SdlScreenshot, AWriteThatFailsHalfWayLeavesNoPartialFileAndTheEarlierShotAsItWas) {
  SdlTestWorld scene;
  ASSERT_TRUE(scene.initialized);
  scene.Step();
  const std::string path = scene.dir.path() + "/shot.png";
  ASSERT_TRUE(scene.backend.SaveScreenshot(scene.world, path));
  const auto earlier = std::filesystem::file_size(path);
  const std::string fresh = scene.dir.path() + "/fresh.png";

  // Red marks the new frame, so an earlier shot that was overwritten would give itself away.
  scene.camera->backgroundColor = {1, 0, 0, 1};
  scene.Step();
  {
    // The block ends the limit before the checks below, so that they and the test's own output
    // aren't held to 1024 bytes.
    const FileSizeLimit nearlyFull(1024);
    EXPECT_FALSE(scene.backend.SaveScreenshot(scene.world, path));
    EXPECT_FALSE(scene.backend.SaveScreenshot(scene.world, fresh));
  }
  ASSERT_EQ(scene.log.errors().size(), 2u);
  // The ending is the system's text for EFBIG, so the error must be picked up before cleaning up
  // can change it.
  EXPECT_EQ(scene.log.errors()[0], "Screenshot: cannot write " + path + ": File too large");
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_FALSE(std::filesystem::exists(fresh + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(std::filesystem::file_size(path), earlier);
  // All 329160 pixels still have the background from before the change to red.
  EXPECT_EQ(FramePixels(path).Count({51, 102, 153}), 390 * 844);
}

}  // namespace
