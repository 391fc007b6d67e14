// --settings names a file the game reads at start; anything but a readable regular file of at
// most 1 MiB stops the start with one line and status 2, before a window opens.
#include <sys/stat.h>
#include <sys/types.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/app_options.h"
#include "app/game_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(SettingsFile, AnythingButABoundedRegularFileStopsTheStartWithOneLine) {
  testing_support::TempDir dir;
  const std::string fifo = dir.path() + "/settings.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = dir.path() + "/huge.json";
  std::ofstream(huge, std::ios::binary) << std::string((1u << 20) + 1, ' ');
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.path(), "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {fifo, "is not a regular file"},
      {huge, "is larger than 1048576 bytes"},
      {dir.path() + "/missing.json", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing_support::LogCapture log;
    rabbit::AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = dir.path() + "/data";
    options.settingsFile = c.path;
    EXPECT_EQ(rabbit::RunGame(options), 2);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Cannot read the settings file '" + c.path +
                                                     "': " + c.reason});
  }
}

}  // namespace
