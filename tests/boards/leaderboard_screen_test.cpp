// The leaderboard panel against a loopback HTTPS service: how often and in what order it asks,
// how it ranks and marks the rows, and where each answer goes.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <string>
#include <vector>

#include "online/flag_images.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "platform/core/game_object.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/leaderboard_panel.h"
#include "support/loopback_client_world.h"

namespace {

using testing_support::CannedAnswer;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;

// Checks which requests the leaderboard panel sends and what it does with the answers. The fixture
// builds the panel without a client, so each test decides when the client arrives and when the
// panel opens. Requests are read back from the game log in the order they were made. List contents
// are copied into plain Row values, which can be compared without holding on to row objects.
// Answers arrive over a real connection, so tests step until the traffic has ended before they
// look.
struct Row {
  std::string name, score, flag;
  bool flagShown;
};

class LeaderboardScreenTest : public ::testing::Test {
 protected:
  LeaderboardScreenTest() {
    rabbit::AddFlagSprites(online.game.world.spriteCatalog(), RR_FLAGS_DIR);
    server.Answer("/country", {200, R"({"country": "GB"})"});
    server.Answer("/leaderboard", {200, "{}"});
    screen = &rabbit::BuildLeaderboardPanel(online.game.world);
  }
  void AddClient() { online.AddClient(server.baseUrl(), server.baseUrl() + "/country"); }
  void Open() { screen->gameObject().SetActive(true); }
  // Keeps lookup and board requests in one sequence, so a comparison checks their order and number
  // together.
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : online.game.log.lines()) {
      if (line.find("() request to ") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  // The region goes in exactly as given, so an empty one leaves the line ending in "r=".
  std::string BoardLine(const std::string& region) const {
    return "NetworkController.GetLeaderboard() request to " + server.baseUrl() +
           "/leaderboard?i=rabbitroad&r=" + region;
  }
  std::string CountryLine() const {
    return "NetworkController.GetCountry() request to " + server.baseUrl() + "/country";
  }
  static std::vector<Row> Rows(const engine::GameObject* content) {
    std::vector<Row> rows;
    for (const engine::Transform* child : content->transform().children()) {
      // A destroyed row can still be among the children, and counting it would mix old rows with
      // the new answer.
      if (child->gameObject().IsDestroyed()) continue;
      auto* entry = child->gameObject().GetComponent<rabbit::LeaderboardEntryScript>();
      rows.push_back({entry->textName.Get()->text(), entry->textScore.Get()->text(),
                      entry->imageFlag.Get()->sprite(), entry->imageFlag.Get()->enabled()});
    }
    return rows;
  }

  LoopbackClientWorld online;
  LoopbackHttpsServer server;
  rabbit::LeaderboardScript* screen = nullptr;
};

// Each attempt that is waiting when the client appears sends its own round of requests. A client
// added 2.5 seconds after opening finds three attempts waiting, hence three rounds.
TEST_F(LeaderboardScreenTest, AttemptsWaitForTheClientAndEveryWaitingAttemptAsks) {
  struct Case {
    const char* when;
    double clientAt;  // game seconds after opening; below 0: before it; above 10: never
    int rounds;
  } cases[] = {{"before the first wait", -1, 1}, {"found at deep 0", 0.5, 1},
               {"found at deep 1", 1.5, 2},      {"found at deep 2", 2.5, 3},
               {"found at deep 3", 3.5, 4},      {"never", 99, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Each case has its own world and server, so the log and the request count start from nothing.
    LoopbackClientWorld world;
    LoopbackHttpsServer service;
    service.Answer("/country", {200, R"({"country": "GB"})"});
    service.Answer("/leaderboard", {200, "{}"});
    rabbit::AddFlagSprites(world.game.world.spriteCatalog(), RR_FLAGS_DIR);
    rabbit::LeaderboardScript& board = rabbit::BuildLeaderboardPanel(world.game.world);
    const auto add = [&] { world.AddClient(service.baseUrl(), service.baseUrl() + "/country"); };
    if (c.clientAt < 0) add();
    world.game.Step();
    board.gameObject().SetActive(true);
    const double opened = world.game.world.clock().time;
    // The case at 99 fails this test, so its client is never added.
    if (c.clientAt >= 0 && c.clientAt < 10) {
      world.game.StepSeconds(c.clientAt);
      add();
    }
    // Runs every case to 4.5 seconds after opening, whatever it has used already: with the client
    // at 2.5, about 2 seconds remain.
    world.game.StepSeconds(opened + 4.5 - world.game.world.clock().time);
    ASSERT_TRUE(world.StepUntilQuiet());

    std::vector<std::string> expected;
    const std::string country =
        "NetworkController.GetCountry() request to " + service.baseUrl() + "/country";
    const std::string prefix = "NetworkController.GetLeaderboard() request to " +
                               service.baseUrl() + "/leaderboard?i=rabbitroad&r=";
    // The lookup and the global board are asked for together, while the country board has to wait
    // for the lookup's answer. Two rounds therefore give country, global, country, global, gb, gb.
    for (int i = 0; i < c.rounds; ++i) {
      expected.push_back(country);
      expected.push_back(prefix + "global");
    }
    for (int i = 0; i < c.rounds; ++i) expected.push_back(prefix + "gb");
    std::vector<std::string> lines;
    for (const std::string& line : world.game.log.lines()) {
      if (line.find("() request to ") != std::string::npos) lines.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    // A round is three requests, so four rounds make 12, and without a client the server receives
    // nothing.
    EXPECT_EQ(service.ReceivedCount(), static_cast<std::size_t>(3 * c.rounds));
  }
}

TEST_F(LeaderboardScreenTest, RowsAreRankedByScoreAndOnlyTheOwnIdIsMarked) {
  AddClient();
  // With the client started before the panel opens there is a single round, which is why three
  // requests are awaited below.
  online.StepUntilStarted();
  const std::string me = online.device.UniqueIdentifier();
  // The entries are out of score order on purpose. Sorted they run 12, 7, 5, 1, and "bad" uses up
  // no rank, so five entries become rows 1 to 4.
  server.Answer("/leaderboard", {200, R"({"p5": {"name": "Five", "region": "de", "score": 5},
                          ")" + me + R"(": {"name": "Ann", "region": "GB", "score": 12},
                          "p7": {"name": "Ann", "region": "../x", "score": 7},
                          "bad": 3,
                          "tag": {"name": "<color=red>E", "region": "zz9", "score": 1}})"});
  Open();
  // The server counts a request before the client has its answer, so the count alone would end the
  // wait too early.
  ASSERT_TRUE(
      online.StepUntil([&] { return server.ReceivedCount() == 3 && online.http.InFlight() == 0; }));
  online.game.Step(2);
  const std::vector<Row> rows = Rows(screen->contentGlobal.Get());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "<color=#A8FFA7>1. Ann (You)</color>");
  EXPECT_EQ(rows[0].score, "<color=#A8FFA7>12</color>");
  EXPECT_EQ(rows[0].flag, "Flags/GB");
  EXPECT_EQ(rows[1].name, "2. Ann");  // the same name under another id is someone else
  EXPECT_EQ(rows[1].score, "7");
  EXPECT_FALSE(rows[1].flagShown);  // a region that is no code names no file
  EXPECT_EQ(rows[2].name, "3. Five");
  EXPECT_EQ(rows[2].flag, "Flags/de");
  EXPECT_TRUE(rows[2].flagShown);
  // An empty colour pair is put after the "<" of the player's text, so the name's own tag is shown
  // as text and does not colour the row.
  EXPECT_EQ(rows[3].name, "4. <<color=white></color>color=red>E");
  EXPECT_FALSE(rows[3].flagShown);
  EXPECT_TRUE(online.game.log.Contains(
      "LeaderboardScript.PopulateLeaderboard() skipped 'bad': its entry is not an object"));
  // The country board got the same answer, its label and flag from the lookup.
  EXPECT_EQ(Rows(screen->contentLocal.Get()).size(), 4u);
  // The lower-case code serves the request and the flag, while the label shows it in capitals.
  EXPECT_EQ(screen->country, "gb");
  EXPECT_EQ(screen->textLocal.Get()->text(), "GB");
  EXPECT_EQ(screen->imageLocal.Get()->sprite(), "Flags/gb");
}

// The region must be exactly "global" to reach the global list; other spellings, the empty one
// included, go to the country list.
TEST_F(LeaderboardScreenTest, OnlyGlobalFillsTheGlobalListAndAnEmptyAnswerEmptiesItsList) {
  const auto one = nlohmann::ordered_json::parse(R"({"p": {"name": "P", "score": 1}})");
  struct Case {
    const char* region;
    bool global;
  } cases[] = {{"global", true}, {"GLOBAL", false}, {"Global", false}, {"", false}, {"de", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    // Empty answers clear both lists first, so a row left by the previous case cannot be counted
    // in this one.
    screen->PopulateLeaderboard("global", nlohmann::ordered_json::object());
    screen->PopulateLeaderboard("other", nlohmann::ordered_json::object());
    screen->PopulateLeaderboard(c.region, one);
    EXPECT_EQ(Rows(screen->contentGlobal.Get()).size(), c.global ? 1u : 0u);
    EXPECT_EQ(Rows(screen->contentLocal.Get()).size(), c.global ? 0u : 1u);
  }
  // Switched off first, to show that an empty global answer also turns the intro tween on again.
  screen->tweenIntro.Get()->SetEnabled(false);
  screen->PopulateLeaderboard("global", nlohmann::ordered_json::object());
  EXPECT_TRUE(Rows(screen->contentGlobal.Get()).empty());
  EXPECT_TRUE(screen->tweenIntro.Get()->enabled());
}

// An empty country still counts as an answer: the board is asked for with nothing after "r=" and
// its row is shown, but the label is empty and the flag hidden.
TEST_F(LeaderboardScreenTest, AnEmptyLookupAsksForTheEmptyRegion) {
  server.Answer("/country", {200, R"({"country": ""})"});
  server.Answer("/leaderboard", {200, R"({"p": {"name": "P", "region": "fr", "score": 1}})"});
  AddClient();
  Open();
  online.game.StepSeconds(1.1);
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_EQ(RequestLines(),
            (std::vector<std::string>{CountryLine(), BoardLine("global"), BoardLine("")}));
  EXPECT_EQ(screen->textLocal.Get()->text(), "");
  EXPECT_FALSE(screen->imageLocal.Get()->enabled());
  EXPECT_EQ(Rows(screen->contentLocal.Get()).size(), 1u);
}

// With the country known beforehand nothing has to be waited for, so its board is asked for first,
// ahead of the global one.
TEST_F(LeaderboardScreenTest, APresetCountryMakesNoLookupAndLeavesItsLabel) {
  screen->country = "de";
  // Read before opening, since the test expects the panel's initial text to survive.
  const std::string label = screen->textLocal.Get()->text();
  AddClient();
  Open();
  online.game.StepSeconds(1.1);
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{BoardLine("de"), BoardLine("global")}));
  EXPECT_EQ(screen->textLocal.Get()->text(), label);
}

// Country codes are ASCII: cased by a Turkish or Azerbaijani culture, "IT" would become "ıt",
// a board the service refuses and a flag that does not exist.
TEST_F(LeaderboardScreenTest, TheLookedUpCountryStaysAsciiInEveryCulture) {
  server.Answer("/country", {200, R"({"country": "IT"})"});
  AddClient();
  Open();
  online.game.StepSeconds(1.1);
  ASSERT_TRUE(online.StepUntilQuiet());
  for (const char* locale : {"tr_TR", "az_AZ", "de_DE", "C"}) {
    SCOPED_TRACE(locale);
    UErrorCode status = U_ZERO_ERROR;
    // The default locale belongs to the whole process, so it also governs the casing done inside
    // the panel.
    icu::Locale::setDefault(icu::Locale(locale), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // A country kept from the previous round would act as a preset and skip the lookup under test.
    screen->country.clear();
    online.game.log.Clear();
    screen->Refresh();
    online.game.StepSeconds(1.1);
    ASSERT_TRUE(online.StepUntilQuiet());
    EXPECT_EQ(RequestLines(),
              (std::vector<std::string>{CountryLine(), BoardLine("global"), BoardLine("it")}));
    // Turkish rules would capitalise "it" with a dotted İ, so the label is checked as well as the
    // request.
    EXPECT_EQ(screen->textLocal.Get()->text(), "IT");
    EXPECT_EQ(screen->imageLocal.Get()->sprite(), "Flags/it");
    EXPECT_TRUE(screen->imageLocal.Get()->enabled());
  }
  // Sets one fixed locale again, so that tests run later in this process do not inherit the last
  // one from the loop.
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en", "GB"), status);
}

}  // namespace
