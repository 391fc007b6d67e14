/*
 * Exercises the preferences store against real files in temporary folders: what it reads, when it
 * writes, and what it does with damaged files or failed writes. Many tests follow one path: put
 * bytes on disk, open a store in an inner scope, change it, and let the scope's end or a flush
 * save it. A second store on the same folder then shows what reached the disk. Captured log lines
 * show which problems were reported, and how often.
 */
#include "platform/storage/preferences.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::Preferences;
using testing_support::LogCapture;
using testing_support::TempDir;

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the bytes exactly as given, which the corrupt-file cases compare later.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives no value, while an empty one gives an empty string, so the
  // two can be told apart.
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

class PreferencesTest : public ::testing::Test {
 protected:
  std::string FilePath() const { return temp_.path() + "/preferences.json"; }

  TempDir temp_;
  LogCapture log_;
};

TEST_F(PreferencesTest, ValuesSurviveAReopenWithOrderAndUnknownMembersKept) {
  WriteFile(FilePath(),
            R"({"best": 3, "tiles": [1, 2], "muted": true, "ratio": 0.5, "skin": {"ears": 2}})");
  {
    // Nothing in this scope flushes, so the values reach the disk when the store is destroyed at
    // its end.
    Preferences preferences(temp_.path());
    EXPECT_EQ(preferences.GetInt("best"), 3);
    // These members hold kinds of value the store does not offer. It reports them as missing but
    // must still write them back.
    for (const char* unknown : {"tiles", "muted", "ratio", "skin"}) {
      EXPECT_FALSE(preferences.HasKey(unknown)) << unknown;
    }
    preferences.SetInt("best", 7);
    preferences.SetString("name", "Ada \"Hopper\" \xc3\xa9");
    preferences.SetInt("sound", 0);
    EXPECT_TRUE(preferences.IsDirty());
  }

  Preferences reopened(temp_.path());
  EXPECT_EQ(reopened.GetInt("best"), 7);
  EXPECT_EQ(reopened.GetString("name"), "Ada \"Hopper\" \xc3\xa9");
  EXPECT_TRUE(reopened.HasKey("sound"));
  // The default of 1 differs from the stored 0, which proves that a zero counts as a value.
  EXPECT_EQ(reopened.GetInt("sound", 1), 0);
  EXPECT_FALSE(reopened.IsDirty());

  // The ordered parser keeps members in file order, so comparing the dumps also compares the
  // order. Parsing both sides first removes differences in spacing and in how the é is escaped.
  const auto written = nlohmann::ordered_json::parse(ReadFile(FilePath()).value());
  const auto expected = nlohmann::ordered_json::parse(
      R"({"best": 7, "tiles": [1, 2], "muted": true, "ratio": 0.5, "skin": {"ears": 2},
          "name": "Ada \"Hopper\" \u00e9", "sound": 0})");
  EXPECT_EQ(written.dump(), expected.dump());
  EXPECT_FALSE(Exists(FilePath() + ".tmp"));
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(PreferencesTest, ReadsGiveTheDefaultWhenTheKeyHoldsNoValueOfThatKind) {
  struct Case {
    const char* member;  // the value stored under "k"
    std::optional<int> asInt;
    std::optional<std::string> asText;
  };
  // The rows at 2147483647 and 2147483648 mark the upper edge of int: the first is read, the next
  // gives the default and is not cut down to fit. 3.0 and 1e2 are whole numbers, but JSON text in
  // that form parses as floating point, so they do not count as ints.
  const Case cases[] = {
      {"absent", std::nullopt, std::nullopt},
      {"12", 12, std::nullopt},
      {"-5", -5, std::nullopt},
      {"2147483647", INT_MAX, std::nullopt},
      {"-2147483648", INT_MIN, std::nullopt},
      {"2147483648", std::nullopt, std::nullopt},
      {"-2147483649", std::nullopt, std::nullopt},
      {"18446744073709551615", std::nullopt, std::nullopt},
      {"2.5", std::nullopt, std::nullopt},
      {"3.0", std::nullopt, std::nullopt},
      {"1e2", std::nullopt, std::nullopt},
      {R"("7")", std::nullopt, "7"},
      {R"("")", std::nullopt, ""},
      {"true", std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt},
      {"[1]", std::nullopt, std::nullopt},
      {R"({"a": 1})", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    const std::string member = c.member;
    // The member text is pasted in as raw JSON: 12 gives {"k": 12}. The word "absent" stands for
    // an object without the key.
    WriteFile(FilePath(), member == "absent" ? "{}" : R"({"k": )" + member + "}");
    const Preferences preferences(temp_.path());
    // No row stores -77, so getting it back can only mean that the default was used.
    EXPECT_EQ(preferences.GetInt("k", -77), c.asInt.value_or(-77));
    EXPECT_EQ(preferences.GetString("k", "fallback"), c.asText.value_or("fallback"));
    EXPECT_EQ(preferences.HasKey("k"), c.asInt.has_value() || c.asText.has_value());
  }
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(PreferencesTest, CorruptFileIsMovedAsideByteForByteAndDefaultsFollow) {
  struct Case {
    const char* name;
    // A string with its own length, because the first case begins with a zero byte and would come
    // out empty if read as a C string. Hence the explicit count of 11.
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage bytes", std::string("\x00\xff\xfe rabbit\x01", 11)},
      {"truncated JSON", R"({"best": 3, "na)"},
      {"JSON array", R"([{"best": 3}])"},
      {"JSON number", "42"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no earlier moved file takes the plain .corrupt name.
    TempDir folder;
    const std::string file = folder.path() + "/preferences.json";
    WriteFile(file, c.bytes);
    log_.Clear();
    {
      Preferences preferences(folder.path());
      ASSERT_EQ(log_.errors().size(), 1u);
      EXPECT_EQ(log_.errors()[0],
                "Preferences: preferences.json is corrupt, moved aside to "
                "preferences.json.corrupt; starting from defaults");
      EXPECT_FALSE(preferences.HasKey("best"));
      EXPECT_EQ(preferences.GetInt("best", 1), 1);
      // Starting from defaults is not a change in itself, so no new file appears until a value is
      // set.
      EXPECT_FALSE(preferences.IsDirty());
      EXPECT_FALSE(Exists(file));
      EXPECT_EQ(ReadFile(file + ".corrupt"), c.bytes);
      preferences.SetInt("best", 9);
    }
    // The value set above was saved when the store closed, and the file now reads normally, so no
    // second error is logged.
    EXPECT_EQ(Preferences(folder.path()).GetInt("best"), 9);
    EXPECT_EQ(ReadFile(file + ".corrupt"), c.bytes);
    EXPECT_EQ(log_.errors().size(), 1u);
  }
}

TEST_F(PreferencesTest, EachCorruptionInARowIsKeptBesideTheEarlierOnes) {
  const std::string contents[] = {"first{", "second[", "third\""};
  const std::string asideNames[] = {"preferences.json.corrupt", "preferences.json.corrupt.1",
                                    "preferences.json.corrupt.2"};
  for (int i = 0; i < 3; ++i) {
    WriteFile(FilePath(), contents[i]);
    // Opening the store is what moves the bad file. Nothing is set, so closing it writes no file.
    Preferences preferences(temp_.path());
    ASSERT_EQ(log_.errors().size(), static_cast<size_t>(i + 1));
    // The semicolon ends the name. Without it the plain .corrupt name would also match a message
    // about .corrupt.1.
    EXPECT_NE(log_.errors().back().find("moved aside to " + asideNames[i] + ";"), std::string::npos)
        << log_.errors().back();
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadFile(temp_.path() + "/" + asideNames[i]), contents[i]);
  }
}

TEST_F(PreferencesTest, StaleTemporaryFromAnInterruptedWriteIsIgnoredAndReplaced) {
  WriteFile(FilePath(), R"({"best": 4})");
  // The leftover holds a different number and breaks off midway, so reading it would show as 99 or
  // as a logged error.
  WriteFile(FilePath() + ".tmp", "{\"best\": 99, \"na");
  {
    Preferences preferences(temp_.path());
    EXPECT_EQ(preferences.GetInt("best"), 4);
    preferences.SetInt("best", 5);
    EXPECT_TRUE(preferences.Flush());
  }
  EXPECT_FALSE(Exists(FilePath() + ".tmp"));
  EXPECT_EQ(Preferences(temp_.path()).GetInt("best"), 5);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferencesTest, TickWritesOnlyOnceTheStoreHasBeenDirtyForThreeSeconds) {
  Preferences preferences(temp_.path());
  preferences.Tick(10.0);
  preferences.SetInt("best", 1);
  // Sixty frames a second of simulated time, just short of the interval.
  double now = 10.0;
  // The last of the 179 ticks falls at 10 + 178/60, about 12.97, which is just under three seconds
  // after the first.
  for (int frame = 0; frame < 179; ++frame, now += 1.0 / 60) preferences.Tick(now);
  EXPECT_FALSE(Exists(FilePath()));
  EXPECT_TRUE(preferences.IsDirty());

  // Exactly three seconds after the first tick that saw the change: the limit itself is enough to
  // write.
  preferences.Tick(10.0 + Preferences::kAutosaveSeconds);
  EXPECT_FALSE(preferences.IsDirty());
  EXPECT_EQ(Preferences(temp_.path()).GetInt("best"), 1);

  // A later change waits its own full interval.
  preferences.SetInt("best", 2);
  // The wait starts at the first tick after the change, not at the previous save at 13. Counted
  // from there, this tick would already write; instead 22.5 is too early and 23 is due.
  preferences.Tick(20.0);
  preferences.Tick(22.5);
  EXPECT_EQ(Preferences(temp_.path()).GetInt("best"), 1);
  preferences.Tick(23.0);
  EXPECT_EQ(Preferences(temp_.path()).GetInt("best"), 2);
}

TEST_F(PreferencesTest, FailedWriteLogsOnceKeepsTheValuesAndRetriesLater) {
  // A plain file stands where a parent folder is needed, so the folder cannot be created.
  const std::string blocker = temp_.path() + "/blocker";
  WriteFile(blocker, "a file where the folder should be");
  const std::string folder = blocker + "/rabbit-road";
  {
    Preferences preferences(folder);
    // A folder that does not exist is no error when opening, just an empty store.
    EXPECT_TRUE(log_.lines().empty());
    preferences.SetInt("best", 12);

    EXPECT_FALSE(preferences.Flush());
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find(folder + "/preferences.json"), std::string::npos);
    EXPECT_NE(log_.errors()[0].find("Not a directory"), std::string::npos);
    EXPECT_TRUE(preferences.IsDirty());
    EXPECT_EQ(preferences.GetInt("best"), 12);

    // Autosave does not retry every frame after a failure.
    preferences.Tick(0.0);
    // The tick at 0 starts the wait and this one tries to save, which fails and logs the second
    // error.
    preferences.Tick(3.0);
    ASSERT_EQ(log_.errors().size(), 2u);
    // The ticks run from 3.0 to 5.5, all less than three seconds after the failed attempt, so none
    // of them tries again.
    for (double now = 3.0; now < 5.9; now += 0.5) preferences.Tick(now);
    EXPECT_EQ(log_.errors().size(), 2u);

    std::filesystem::remove(blocker);
    // With the obstacle gone, the same store creates its folder and saves the value it kept
    // through both failures.
    EXPECT_TRUE(preferences.Flush());
    EXPECT_FALSE(preferences.IsDirty());
  }
  EXPECT_EQ(Preferences(folder).GetInt("best"), 12);
  EXPECT_EQ(log_.errors().size(), 2u);
}

TEST_F(PreferencesTest, NothingIsWrittenWhileTheStoreIsClean) {
  {
    Preferences fresh(temp_.path() + "/never-made");
    fresh.Tick(0.0);
    fresh.Tick(100.0);
    // With nothing to save, a flush succeeds without creating the folder.
    EXPECT_TRUE(fresh.Flush());
  }
  EXPECT_FALSE(Exists(temp_.path() + "/never-made"));

  WriteFile(FilePath(), R"({"best": 3, "name": "Ada"})");
  struct stat before {};
  ASSERT_EQ(stat(FilePath().c_str(), &before), 0);
  {
    Preferences preferences(temp_.path());
    // Setting what is already stored changes nothing worth a write.
    preferences.SetInt("best", 3);
    preferences.SetString("name", "Ada");
    EXPECT_FALSE(preferences.IsDirty());
    preferences.Tick(0.0);
    preferences.Tick(100.0);
    EXPECT_TRUE(preferences.Flush());
  }
  struct stat after {};
  ASSERT_EQ(stat(FilePath().c_str(), &after), 0);
  // A file replaced by a rename would have another inode, and one rewritten in place another
  // modification time, so together these rule out either kind of write.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(Exists(FilePath() + ".tmp"));
}

TEST(PreferencesDefaultFolderTest, FollowsTheXdgDataHomeThenHomeThenTheWorkingFolder) {
  struct Case {
    const char* dataHome;  // null: unset
    const char* home;
    const char* expected;
  };
  // A trailing slash is not doubled. An empty or relative XDG_DATA_HOME is passed over as if
  // unset, and an empty HOME likewise. The last resort adds "-data" to the name and lies in the
  // working folder.
  const Case cases[] = {
      {"/data", "/home/ada", "/data/rabbit-road"},
      {"/data/", "/home/ada", "/data/rabbit-road"},
      {"", "/home/ada", "/home/ada/.local/share/rabbit-road"},
      {"relative/data", "/home/ada", "/home/ada/.local/share/rabbit-road"},
      {nullptr, "/home/ada", "/home/ada/.local/share/rabbit-road"},
      {nullptr, "", "./rabbit-road-data"},
      {nullptr, nullptr, "./rabbit-road-data"},
  };
  // Copies the text, because the pointer from getenv may stop being valid once the variable is
  // changed.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  // A null removes the variable, while an empty string sets it to empty; the cases need both.
  const auto put = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const std::optional<std::string> dataHome = saved("XDG_DATA_HOME");
  const std::optional<std::string> home = saved("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.dataHome);
    put("HOME", c.home);
    EXPECT_EQ(Preferences::DefaultFolder("rabbit-road"), c.expected)
        << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
  // The environment belongs to the whole process, so the old values go back for whatever runs
  // next, including having been unset.
  put("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
