// The leaderboard client against a loopback HTTPS service: what a submission sends and signs,
// the board and country requests with their log lines, the name, and a second client.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/net/url.h"
#include "support/loopback_client_world.h"

namespace {

using rabbit::NetworkController;
using testing_support::HexToBytes;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;
using testing_support::VerifiesWithTestKey;

// Runs a client in a test world against a local HTTPS server with canned answers. A test calls the
// client, steps the world until no work is left, then compares what the server received with what
// the log holds.
class NetworkControllerTest : public ::testing::Test {
 protected:
  NetworkControllerTest() {
    server.Answer("/submit", {200, "ok", "text/plain"});
    server.Answer("/country", {200, R"({"ip":"81.2.69.142","country":"GB"})"});
  }

  // Clears the log after start-up, so tests can compare the whole log with the lines their own
  // calls cause.
  NetworkController& StartClient() {
    NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
    online.StepUntilStarted();
    online.game.log.Clear();
    return client;
  }

  // Builds the plain text that gets signed: score 7 with the name "a:b" gives
  // "rabbitroad:7:a:b:GB:" and then the device's identifier. The region is in capitals here,
  // unlike the lower-case code that GetCountry() hands out.
  std::string ExpectedMessage(int score, const std::string& name) {
    return std::string("rabbitroad:") + std::to_string(score) + ":" + name +
           ":GB:" + online.device.UniqueIdentifier();
  }

  // Declared before the world and so destroyed after it: the client and its requests are gone
  // before the server is.
  LoopbackHttpsServer server;
  LoopbackClientWorld online;
};

TEST_F(NetworkControllerTest, SubmissionSignsTheMessageOverItsUtf8AndEncodesItOnlyInTheUrl) {
  struct Case {
    int score;
    std::string name;
  };
  // The order matters: the check after the loop compares entries 4 and 5, which must stay
  // identical.
  const std::vector<Case> cases = {
      {0, ""},                // M has two colons in a row; 0 is one digit
      {7, "a:b"},             // a colon stays; M has six parts
      {12, "Tom & Jerry"},    // spaces and ampersands
      {105, "#1 c++ fan"},    // hash and plus signs
      {3, "Zoë Ωmega 兔子"},  // letters outside ASCII
      {3, "Zoë Ωmega 兔子"},  // the same M again: the same S
  };
  NetworkController& client = StartClient();
  // Each submission is finished before the next begins, so that received[i] belongs to cases[i].
  for (const Case& c : cases) {
    client.SetPlayerName(c.name);
    client.SubmitScore(c.score);
    ASSERT_TRUE(online.StepUntilQuiet());
  }
  const auto received = server.Received();
  // An assertion that stops the test, because the loop below indexes received by the number of
  // cases.
  ASSERT_EQ(received.size(), cases.size());
  std::vector<std::string> expectedLog;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string message = ExpectedMessage(cases[i].score, cases[i].name);
    EXPECT_EQ(received[i].path, "/submit");
    EXPECT_EQ(received[i].query.at("m"), message);
    const std::string& signature = received[i].query.at("s");
    // The signature is 256 bytes, written as two hexadecimal digits each: 512 characters.
    EXPECT_EQ(signature.size(), 512u);
    EXPECT_EQ(signature.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Verified against the unencoded message. Had the client signed the percent-encoded form, this
    // would fail for names with spaces or non-ASCII letters.
    EXPECT_TRUE(VerifiesWithTestKey(message, HexToBytes(signature)));
    // The query values above are already decoded; target is the raw text, so this pins the
    // encoding and the order of the two parameters.
    EXPECT_EQ(received[i].target,
              "/submit?m=" + engine::PercentEncode(message) + "&s=" + signature);
    expectedLog.push_back("NetworkController.SubmitScore() " + std::to_string(cases[i].score));
  }
  // Signing has no random part, so equal messages give equal signatures.
  EXPECT_EQ(received[4].query.at("s"), received[5].query.at("s"));
  // The whole log is compared: a submission that succeeds adds its one line and nothing about the
  // answer.
  EXPECT_EQ(online.game.log.lines(), expectedLog);
}

// The expected text is written out by hand instead of using PercentEncode(), so a mistake in the
// encoder itself shows up here. A space becomes %20 and not a plus, ö becomes its two UTF-8 bytes
// %C3%B6, and ~ stays as it is.
TEST_F(NetworkControllerTest, TheSubmissionUrlIsPercentEncodedByteForByte) {
  NetworkController& client = StartClient();
  client.SetPlayerName("a b&c#d+e:ö~");
  client.SubmitScore(42);
  ASSERT_TRUE(online.StepUntilQuiet());
  ASSERT_EQ(server.ReceivedCount(), 1u);
  const std::string target = server.Received()[0].target;
  const std::string id = online.device.UniqueIdentifier();
  const std::string expectedStart =
      "/submit?m=rabbitroad%3A42%3Aa%20b%26c%23d%2Be%3A%C3%B6~%3AGB%3A" + id + "&s=";
  EXPECT_EQ(target.substr(0, expectedStart.size()), expectedStart);
  // Exactly the 512 signature digits may follow the start, so no further parameter can hide at the
  // end.
  EXPECT_EQ(target.size(), expectedStart.size() + 512);
}

TEST_F(NetworkControllerTest, LeaderboardRequestKeepsTheRegionAndPassesTheParsedAnswer) {
  // id-2 stands before id-1 on purpose: a JSON type that sorts its members would swap them, and
  // the order check below would fail.
  server.Answer("/leaderboard", {200, R"({"id-2":{"name":"Bo","region":"de","score":9},)"
                                      R"("id-1":{"name":"Al","region":"gb","score":4}})"});
  NetworkController& client = StartClient();
  std::vector<std::pair<std::string, nlohmann::ordered_json>> answers;
  auto keep = [&](const std::string& region, const nlohmann::ordered_json& answer) {
    answers.emplace_back(region, answer);
  };
  // Both requests are started before the world is stepped, so they can overlap and finish in
  // either order.
  client.GetLeaderboard("global", keep);
  client.GetLeaderboard("gb", keep);
  ASSERT_TRUE(online.StepUntilQuiet());

  ASSERT_EQ(answers.size(), 2u);
  std::vector<std::string> regions = {answers[0].first, answers[1].first};
  std::sort(regions.begin(), regions.end());  // answers come in no fixed order
  EXPECT_EQ(regions, (std::vector<std::string>{"gb", "global"}));
  EXPECT_EQ(answers[0].second.begin().key(), "id-2");  // members keep their order
  // Either answer would do, since both requests get the same body.
  EXPECT_EQ(answers[0].second["id-1"]["score"], 4);

  const auto received = server.Received();
  // Sorted for the same reason as the regions: arrival order is not fixed.
  std::vector<std::string> targets = {received[0].target, received[1].target};
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{"/leaderboard?i=rabbitroad&r=gb",
                                               "/leaderboard?i=rabbitroad&r=global"}));
  const std::string base = server.baseUrl();
  const auto& log = online.game.log;
  // Compared unsorted, because the request lines follow the order of the calls: global first, then
  // gb.
  EXPECT_EQ(log.LinesStartingWith("NetworkController.GetLeaderboard() request to "),
            (std::vector<std::string>{"NetworkController.GetLeaderboard() request to " + base +
                                          "/leaderboard?i=rabbitroad&r=global",
                                      "NetworkController.GetLeaderboard() request to " + base +
                                          "/leaderboard?i=rabbitroad&r=gb"}));
  EXPECT_EQ(log.LinesStartingWith("NetworkController.GetLeaderboard() responseString ").size(), 2u);
  EXPECT_TRUE(log.errors().empty());
}

// Each well-formed object leads to exactly one callback, even without a usable country; the caller
// then gets empty text. Malformed JSON is another matter and leads to no callback.
TEST_F(NetworkControllerTest, CountryAnswersGiveALowerCaseCodeOrEmptyText) {
  struct Case {
    const char* answer;
    const char* code;
  };
  const Case cases[] = {
      {R"({"ip":"81.2.69.142","country":"GB"})", "gb"},
      {R"({"country":"de"})", "de"},
      {R"({"ip":"10.0.0.1"})", ""},  // no member "country"
      {R"({"country":7})", ""},      // a member that holds no text
      {R"({"country":null})", ""},
  };
  NetworkController& client = StartClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    server.Answer("/country", {200, c.answer});
    // One client serves all cases, so the lines of the previous case must go before the whole log
    // is compared.
    online.game.log.Clear();
    std::vector<std::string> codes;
    client.GetCountry([&](const std::string& code) { codes.push_back(code); });
    ASSERT_TRUE(online.StepUntilQuiet());
    EXPECT_EQ(codes, std::vector<std::string>{c.code});
    // The answer is logged as it arrived: the first case logs "GB" although the callback got "gb".
    EXPECT_EQ(online.game.log.lines(),
              (std::vector<std::string>{
                  "NetworkController.GetCountry() request to " + server.baseUrl() + "/country",
                  std::string("NetworkController.GetCountry() responseString ") + c.answer}));
  }
}

TEST_F(NetworkControllerTest, TheNameIsStoredAndReadBackAtTheNextStart) {
  NetworkController& client = StartClient();
  EXPECT_EQ(client.playerName(), "");
  client.SetPlayerName("Zoë");
  // The name is in the preferences as soon as SetPlayerName() returns, without a frame in between.
  EXPECT_EQ(online.game.preferences->GetString("name"), "Zoë");

  // Flushing and reopening stands for a restart: the later client has to get the name from the
  // store, not from the first client.
  online.game.preferences->Flush();
  online.game.ReopenPreferences();
  NetworkController& later = online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
  online.StepUntilStarted();
  EXPECT_EQ(later.playerName(), "Zoë");
}

// The first client holds Instance and survives a scene change. A second one starts up fully, but
// does not take over Instance and goes away with its scene.
TEST_F(NetworkControllerTest, ASecondClientLeavesTheRegistrationAloneAndStaysWithItsScene) {
  NetworkController& first = StartClient();
  ASSERT_EQ(NetworkController::Instance.Get(), &first);
  NetworkController& second = online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
  online.StepUntilStarted();
  EXPECT_EQ(NetworkController::Instance.Get(), &first);
  EXPECT_NE(second.privateKey, nullptr);  // its own start-up ran all the same

  // After the scene change the plain reference to the second client must not be used; a Ref can
  // still be asked whether its object is alive.
  engine::Ref<NetworkController> firstRef(first), secondRef(second);
  online.game.world.RegisterScene("Home", [](engine::World&) {});
  online.game.world.LoadScene("Home");
  online.game.Step();
  EXPECT_TRUE(firstRef.IsAlive());
  EXPECT_FALSE(secondRef.IsAlive());
}

TEST_F(NetworkControllerTest, DestroyingTheClientCancelsItsSubmission) {
  // Held before the submission, so that no answer can end the request before the client is
  // destroyed.
  server.Hold("/submit");
  NetworkController& client = StartClient();
  client.SubmitScore(5);
  // Waits until the request has reached the server; otherwise the test might cancel something that
  // was not yet sent.
  ASSERT_TRUE(online.StepUntil([&] { return server.ReceivedCount() == 1; }));
  ASSERT_EQ(online.http.InFlight(), 1u);

  online.game.world.Destroy(client.gameObject());
  online.game.Step();
  EXPECT_EQ(online.http.InFlight(), 0u);
  EXPECT_EQ(online.game.world.routines().RunningCount(), 0u);
  // Lets the late answer go and gives it five frames to do harm. The log must still hold the
  // submission's line alone, so cancelling is not reported as a failure either.
  server.Release();
  online.game.Step(5);
  EXPECT_EQ(online.game.log.lines(), std::vector<std::string>{"NetworkController.SubmitScore() 5"});
}

}  // namespace
