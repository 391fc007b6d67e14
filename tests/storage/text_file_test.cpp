// The one reader of files the game is given: regular files of bounded size, read whole, and
// anything else refused at once with the reason.
#include "platform/storage/text_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(ReadTextFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElseWithTheReason) {
  TempDir dir;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
    return dir.path() + "/" + name;
  };
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    std::optional<std::string> expected;
    std::string problem;  // when nothing is read
  };
  const Case cases[] = {
      {"small", write("small", std::string("a\0b\n", 4)), std::string("a\0b\n", 4), ""},
      {"empty", write("empty", ""), std::string(), ""},
      {"at the limit", write("limit", std::string(100, 'x')), std::string(100, 'x'), ""},
      {"over the limit", write("over", std::string(101, 'x')), std::nullopt,
       "is larger than 100 bytes"},
      {"missing", dir.path() + "/missing", std::nullopt, "No such file or directory"},
      {"a folder", dir.path(), std::nullopt, "is not a regular file"},
      // Opening a FIFO with no writer would wait for ever; reading /dev/zero would never end.
      {"a fifo", fifo, std::nullopt, "is not a regular file"},
      {"an endless device", "/dev/zero", std::nullopt, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    EXPECT_EQ(engine::ReadTextFile(c.path, 100, &problem), c.expected);
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(ReadTextFile, AFileLargerThanItsFirstGuessIsReadWhole) {
  TempDir dir;
  const std::string path = dir.path() + "/art.svg";
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + ",";
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(engine::ReadTextFile(path), bytes);
}

}  // namespace
