// Preferences files no game run wrote: too deep to save again, not a file at all, or far too
// large. Each is set aside beside the original and the store starts from defaults, so the game
// starts, saves and starts again.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/preferences.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::Preferences;
using testing_support::LogCapture;
using testing_support::TempDir;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A valid object whose member "deep" is `depth` arrays, one inside the other.
std::string NestedStore(int depth) {
  return R"({"best": 4, "deep": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(PreferencesFileFaults, ALittleNestingIsKeptButAFileTooDeepToSaveIsSetAside) {
  struct Case {
    int depth;
    bool kept;
  };
  for (const Case c : {Case{8, true}, Case{60000, false}}) {
    SCOPED_TRACE(c.depth);
    TempDir dir;
    LogCapture log;
    const std::string path = dir.path() + "/preferences.json";
    const std::string original = NestedStore(c.depth);
    std::ofstream(path, std::ios::binary) << original;
    {
      Preferences preferences(dir.path());
      EXPECT_EQ(preferences.GetInt("best"), c.kept ? 4 : 0);
      // The first save after the start: where a too-deep store used to overflow the stack.
      preferences.SetInt("sound", 1);
      EXPECT_TRUE(preferences.Flush());
    }
    if (c.kept) {
      EXPECT_TRUE(log.errors().empty());
      EXPECT_NE(ReadFile(path).find("\"deep\""), std::string::npos);
    } else {
      ASSERT_EQ(log.errors().size(), 1u);
      EXPECT_EQ(log.errors()[0],
                "Preferences: preferences.json is corrupt, moved aside to "
                "preferences.json.corrupt; starting from defaults");
      EXPECT_EQ(ReadFile(path + ".corrupt"), original);
    }
    Preferences reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("sound"), 1);
  }
}

TEST(PreferencesFileFaults, AFifoFolderOrHugeFileIsSetAsideAtOnceWithTheReason) {
  struct Case {
    const char* what;
    const char* reason;
  };
  for (const Case c :
       {Case{"fifo", "is not a regular file"}, Case{"folder", "is not a regular file"},
        Case{"huge", "is larger than 4194304 bytes"}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LogCapture log;
    const std::string path = dir.path() + "/preferences.json";
    const std::string what = c.what;
    if (what == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (what == "folder") {
      ASSERT_TRUE(std::filesystem::create_directory(path));
    } else {
      std::ofstream(path, std::ios::binary)
          << R"({"best": 4, "pad": ")" << std::string(5u << 20, ' ') << R"("})";
    }
    {
      Preferences preferences(dir.path());
      EXPECT_EQ(preferences.GetInt("best"), 0);
      preferences.SetInt("best", 2);
    }
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], std::string("Preferences: preferences.json could not be read (") +
                                   c.reason +
                                   "), moved aside to preferences.json.corrupt; starting from "
                                   "defaults");
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(Preferences(dir.path()).GetInt("best"), 2);
  }
}

}  // namespace
