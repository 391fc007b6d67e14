// The --settings file of the leaderboard client: a good file gives every setting, each bad
// field gives one clear line, and no line quotes the key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/leaderboard_settings.h"
#include "support/loopback_keys.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::ordered_json;
using testing_support::TestKeys;

// Each test works in its own temporary folder, since gtest builds a new fixture for every test.
// Tests start from the valid object of Good(), change what they need, write it with Write() and
// check both the returned settings and the error lines.
class LeaderboardSettingsTest : public ::testing::Test {
 protected:
  // Every call overwrites the same settings.json, so in a loop the file holds the current case
  // alone. The stream is a temporary that closes at the end of its statement; the text is
  // therefore on disk before the path is returned.
  std::string Write(const std::string& text) {
    const std::string path = dir.path() + "/settings.json";
    std::ofstream(path) << text;
    return path;
  }
  // Returned by value, so a case can change its copy without touching the next one. The key is
  // given inline and caFile is left out, which makes this the smallest object the tests treat as
  // valid.
  static ordered_json Good() {
    return {{"gameId", "rabbitroad"},
            {"uriEndpoint", "https://board.example:8443"},
            {"countryEndpoint", "https://country.example/json"},
            {"privateKeyXml", TestKeys().signingKeyXml}};
  }
  testing_support::TempDir dir;
};

TEST_F(LeaderboardSettingsTest, AGoodFileGivesEverySettingAndFilesAreFoundBesideIt) {
  std::vector<std::string> errors;
  // The streamed text is evaluated just when the assertion fails, so front() is not called on the
  // empty list that a good read leaves.
  auto settings = rabbit::ReadLeaderboardSettings(Write(Good().dump()), errors);
  ASSERT_TRUE(settings) << errors.front();
  EXPECT_EQ(settings->gameId, "rabbitroad");
  EXPECT_EQ(settings->uriEndpoint, "https://board.example:8443");
  EXPECT_EQ(settings->countryEndpoint, "https://country.example/json");
  EXPECT_EQ(settings->privateKeyXml, TestKeys().signingKeyXml);
  // A left-out caFile is no error: it comes back as empty text.
  EXPECT_EQ(settings->caFile, "");

  // Both files must exist before the read below, because the reader reports a named file it cannot
  // read. They lie beside settings.json, and the settings name them without a folder.
  std::ofstream(dir.path() + "/key.xml") << TestKeys().signingKeyXml;
  // This text is no real certificate. Reading the settings needs the file to be readable and does
  // not judge its content.
  std::ofstream(dir.path() + "/ca.pem") << "certificate";
  ordered_json fromFiles = Good();
  // The inline key has to go before privateKeyFile is set, since giving both is an error of its
  // own.
  fromFiles.erase("privateKeyXml");
  fromFiles["privateKeyFile"] = "key.xml";
  fromFiles["caFile"] = "ca.pem";
  settings = rabbit::ReadLeaderboardSettings(Write(fromFiles.dump()), errors);
  ASSERT_TRUE(settings);
  // The two file settings end differently: the key file's content lands in privateKeyXml, while
  // caFile stays a path, joined to the folder of the settings file.
  EXPECT_EQ(settings->privateKeyXml, TestKeys().signingKeyXml);
  EXPECT_EQ(settings->caFile, dir.path() + "/ca.pem");
  // The same list served both reads, so this covers the first one as well.
  EXPECT_TRUE(errors.empty());
}

TEST_F(LeaderboardSettingsTest, EachBadFieldGivesOneLine) {
  // The function edits a fresh copy of Good() in place, and errors is the whole expected list in
  // order, so an extra line fails a case as surely as a missing one.
  struct Case {
    const char* what;
    std::function<void(ordered_json&)> change;
    std::vector<std::string> errors;
  };
  // Each edit leaves the other fields valid, so the lines come from that edit alone. The misspelt
  // uriEndPoint, for instance, is added beside the correct uriEndpoint, and so gives the
  // unknown-setting line without a "missing" line.
  const std::vector<Case> cases = {
      {"no gameId",
       [](ordered_json& j) { j.erase("gameId"); },
       {"Settings: \"gameId\" is missing"}},
      {"gameId with capitals",
       [](ordered_json& j) { j["gameId"] = "Rabbit Road"; },
       {"Settings: \"gameId\" must be a short lower-case word"}},
      {"uriEndpoint a number",
       [](ordered_json& j) { j["uriEndpoint"] = 8443; },
       {"Settings: \"uriEndpoint\" must be a text"}},
      {"plain http",
       [](ordered_json& j) { j["uriEndpoint"] = "http://board.example"; },
       {"Settings: \"uriEndpoint\" must be an https:// URL with no query"}},
      {"trailing slash",
       [](ordered_json& j) { j["uriEndpoint"] = "https://board.example/"; },
       {"Settings: \"uriEndpoint\" must not end with a slash"}},
      {"country with a query",
       [](ordered_json& j) { j["countryEndpoint"] = "https://c.example/?a=1"; },
       {"Settings: \"countryEndpoint\" must be an https:// URL with no query"}},
      {"no key",
       [](ordered_json& j) { j.erase("privateKeyXml"); },
       {"Settings: \"privateKeyXml\" or \"privateKeyFile\" is needed"}},
      {"two keys",
       [](ordered_json& j) { j["privateKeyFile"] = "key.xml"; },
       {"Settings: \"privateKeyXml\" and \"privateKeyFile\" are both given; give one"}},
      {"missing key file",
       [](ordered_json& j) {
         // Without this erase the case would meet the error for two keys instead of the one for an
         // unreadable file.
         j.erase("privateKeyXml");
         j["privateKeyFile"] = "/nonexistent/key.xml";
       },
       {"Settings: \"privateKeyFile\" names a file that cannot be read: /nonexistent/key.xml (No "
        "such file or directory)"}},
      {"missing CA file",
       [](ordered_json& j) { j["caFile"] = "/nonexistent/ca.pem"; },
       {"Settings: \"caFile\" names a file that cannot be read: /nonexistent/ca.pem (No such file "
        "or directory)"}},
      {"a misspelt setting",
       [](ordered_json& j) { j["uriEndPoint"] = "https://x.example"; },
       {"Settings: \"uriEndPoint\" is not a setting"}},
      {"three at once",
       [](ordered_json& j) {
         // Shows that reading goes on after the first bad field: a wrong type, a missing field and
         // a bad URL are reported together in one read.
         j["gameId"] = 1;
         j.erase("uriEndpoint");
         j["countryEndpoint"] = "ftp://x";
       },
       {"Settings: \"gameId\" must be a text", "Settings: \"uriEndpoint\" is missing",
        "Settings: \"countryEndpoint\" must be an https:// URL with no query"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ordered_json json = Good();
    c.change(json);
    std::vector<std::string> errors;
    EXPECT_FALSE(rabbit::ReadLeaderboardSettings(Write(json.dump()), errors));
    EXPECT_EQ(errors, c.errors);
    // The key's XML holds a Modulus element, so this tag in a line would mean that key text had
    // leaked into it.
    for (const std::string& line : errors) {
      EXPECT_EQ(line.find("<Modulus>"), std::string::npos);
    }
  }
}

TEST_F(LeaderboardSettingsTest, OnlyThePageMayNameEndpointsAsPathsOnItsOwnServer) {
  const std::string page = "http://127.0.0.1:8080";
  const std::string onlyHttps = "Settings: \"uriEndpoint\" must be an https:// URL with no query";
  const std::string httpsOrPath =
      "Settings: \"uriEndpoint\" must be an https:// URL or a path on the page's server, with no "
      "query";
  // The runner tells the two meanings of wanted apart by the prefix "Settings: ", so an expected
  // error line must start with it.
  struct Case {
    const char* uriEndpoint;
    std::string origin;
    std::string wanted;  // the endpoint, or the one error line
  };
  const std::vector<Case> cases = {
      {"/board", page, page + "/board"},
      {"https://board.example", page, "https://board.example"},
      {"/board", "", onlyHttps},
      {"http://127.0.0.1:8080/board", page, httpsOrPath},
      {"http://board.example", page, httpsOrPath},
      {"//board.example/x", page, httpsOrPath},
      {"/board?x=1", page, httpsOrPath},
      {"/", page, httpsOrPath},
      {"/board/", page, "Settings: \"uriEndpoint\" must not end with a slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uriEndpoint) + " from '" + c.origin + "'");
    ordered_json json = Good();
    json["uriEndpoint"] = c.uriEndpoint;
    json["countryEndpoint"] = "/board/country";
    std::vector<std::string> errors;
    const auto settings = rabbit::ReadLeaderboardSettings(Write(json.dump()), errors, c.origin);
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    if (c.wanted.rfind("Settings: ", 0) == 0) {
      EXPECT_FALSE(settings);
      // Without a page, the country path is refused too.
      EXPECT_EQ(errors.front(), c.wanted);
    } else {
      ASSERT_TRUE(settings) << errors.front();
      EXPECT_EQ(settings->uriEndpoint, c.wanted);
      EXPECT_EQ(settings->countryEndpoint, page + "/board/country");
    }
  }
}

// Covers an empty file, an object cut short and valid JSON of the wrong kind. All three give the
// same single line, naming the path, with no further lines about missing fields.
TEST_F(LeaderboardSettingsTest, AFileThatIsNoJsonObjectIsOneLine) {
  for (const char* text : {"", "{\"gameId\":", "[1,2]"}) {
    SCOPED_TRACE(text);
    std::vector<std::string> errors;
    const std::string path = Write(text);
    EXPECT_FALSE(rabbit::ReadLeaderboardSettings(path, errors));
    EXPECT_EQ(errors, std::vector<std::string>{"Settings: " + path + " is not a JSON object"});
  }
}

}  // namespace
