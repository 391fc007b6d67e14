// New bests with their run's record against a loopback HTTPS service: each one a POST of M and S
// with the record in its body, later ones of a run carrying only the levels since the part the
// service accepted, the whole record again after any failure, and once more at once when the
// service has lost a run's state; a service that stalls holds the later ones back only until the
// time limit. And the record of a player's best run, fetched to be watched.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/network_controller.h"
#include "rules/run_record.h"
#include "support/loopback_client_world.h"
#include "support/silent_loopback_server.h"

namespace {

using rabbit::NetworkController;
using rabbit::rules::RunRecord;
using testing_support::CannedAnswer;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;
using testing_support::ReceivedRequest;
using testing_support::SilentLoopbackServer;

class RunSubmissionTest : public ::testing::Test {
 protected:
  NetworkController& StartClient() {
    NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
    online.StepUntilStarted();
    online.game.log.Clear();
    return client;
  }

  // Run `number` of this device through `levels` cleared levels, a move or two each.
  RunRecord Run(std::uint64_t number, int levels) {
    RunRecord run;
    run.runNumber = number;
    run.deviceId = online.device.UniqueIdentifier();
    for (int level = 1; level <= levels; ++level) {
      run.levels.push_back({{{0, static_cast<std::uint32_t>(900 + level), false},
                             {1, static_cast<std::uint32_t>(250 * level), true}}});
    }
    return run;
  }

  static RunRecord Prefix(const RunRecord& run, int levels) {
    RunRecord prefix = run;
    prefix.levels.resize(static_cast<std::size_t>(levels));
    return prefix;
  }

  // The service answers the submissions in turn with these statuses (the last one for the
  // rest).
  void AnswerSubmissions(std::vector<int> statuses) {
    server.Respond("/submit", [statuses, next = std::size_t{0}](const ReceivedRequest&) mutable {
      const int status = statuses[std::min(next++, statuses.size() - 1)];
      return CannedAnswer{status, status == 200 ? "ok" : "refused\nsecond line", "text/plain"};
    });
  }

  // The first level and the count of levels of each record sent, in order.
  std::vector<std::pair<int, int>> SentRecords() {
    std::vector<std::pair<int, int>> sent;
    for (const ReceivedRequest& request : server.Received()) {
      RunRecord record;
      std::string problem;
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.contentType, "application/octet-stream");
      EXPECT_TRUE(rabbit::rules::DecodeRunRecord(request.body, record, problem)) << problem;
      sent.emplace_back(record.firstLevel, static_cast<int>(record.levels.size()));
    }
    return sent;
  }

  LoopbackHttpsServer server;
  LoopbackClientWorld online;
};

TEST_F(RunSubmissionTest, ARunsBestsGoWholeThenAsTheLevelsSinceTheLastAcceptedPart) {
  struct Case {
    const char* what;
    std::vector<int> statuses;
    std::vector<std::pair<int, int>> sent;  // (first level, levels) of each record sent
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases = {
      {"every part accepted", {200}, {{1, 1}, {2, 1}, {3, 1}}, {}},
      {"a failure sends the whole record next",
       {200, 503, 200},
       {{1, 1}, {2, 1}, {1, 3}},
       {"Failed to submit score. Error: HTTP status 503: refused"}},
      {"a part the service cannot place goes again whole, at once",
       {200, 409, 200, 200},
       {{1, 1}, {2, 1}, {1, 2}, {3, 1}},
       {}},
      {"a whole record refused is not sent again",
       {409},
       {{1, 1}, {1, 2}, {1, 3}},
       {"Failed to submit score. Error: HTTP status 409: refused",
        "Failed to submit score. Error: HTTP status 409: refused",
        "Failed to submit score. Error: HTTP status 409: refused"}},
      {"a part refused again whole gives one line",
       {200, 409, 403, 200},
       {{1, 1}, {2, 1}, {1, 2}, {1, 3}},
       {"Failed to submit score. Error: HTTP status 403: refused"}},
  };
  NetworkController& client = StartClient();
  std::uint64_t runNumber = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerSubmissions(c.statuses);
    online.game.log.Clear();
    const std::size_t before = server.ReceivedCount();
    // A run of its own for each case, so no state of the one before carries over. Its bests
    // are submitted as the levels are cleared, without waiting for the answers: a run's
    // submissions still go one after another.
    const RunRecord run = Run(++runNumber, 3);
    for (int score = 1; score <= 3; ++score) client.SubmitScore(score, Prefix(run, score));
    ASSERT_TRUE(online.StepUntilQuiet());
    const auto sent = SentRecords();
    const std::vector<std::pair<int, int>> sentNow(sent.begin() + static_cast<long>(before),
                                                   sent.end());
    EXPECT_EQ(sentNow, c.sent);
    EXPECT_EQ(online.game.log.errors(), c.errors);
    EXPECT_EQ(online.game.log.LinesStartingWith("NetworkController."),
              (std::vector<std::string>{"NetworkController.SubmitScore() 1",
                                        "NetworkController.SubmitScore() 2",
                                        "NetworkController.SubmitScore() 3"}));
  }
}

TEST_F(RunSubmissionTest, AStalledServiceHoldsTheNextBestBackOnlyUntilTheTimeLimit) {
  struct Case {
    const char* what;
    bool takesTheRequest;  // the stall comes after the request was read, not in the handshake
  };
  const std::vector<Case> cases = {
      {"accepts the connection and never answers", false},
      {"reads the request and never answers", true},
  };
  server.Answer("/submit", {200, "ok", "text/plain"});
  NetworkController& client = StartClient();
  std::uint64_t runNumber = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto silent = std::make_unique<SilentLoopbackServer>();
    const auto holding = std::make_unique<LoopbackHttpsServer>();
    holding->Hold("/submit");
    client.uriEndpoint = c.takesTheRequest ? holding->baseUrl() : silent->baseUrl();
    client.requestTimeLimit = 1;
    online.game.log.Clear();
    const std::size_t before = server.ReceivedCount();
    const RunRecord run = Run(++runNumber, 2);
    client.SubmitScore(1, Prefix(run, 1));
    client.SubmitScore(2, run);
    ASSERT_TRUE(online.StepUntil([&] {
      return c.takesTheRequest ? holding->ReceivedCount() == 1 : silent->AcceptedCount() == 1;
    }));
    // The second best, still waiting for the first one's answer, goes to the service once it
    // is reachable again and gets the game's own limit.
    client.uriEndpoint = server.baseUrl();
    client.requestTimeLimit = 60;
    ASSERT_TRUE(online.StepUntilQuiet());

    const std::vector<std::string> errors = online.game.log.errors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string failed = "Failed to submit score. Error: ";
    EXPECT_EQ(errors[0].substr(0, failed.size()), failed);
    EXPECT_NE(errors[0].find("timed out"), std::string::npos) << errors[0];
    // Nothing of the run was accepted, so the next best carries all of it.
    const auto sent = SentRecords();
    const std::vector<std::pair<int, int>> sentNow(sent.begin() + static_cast<long>(before),
                                                   sent.end());
    EXPECT_EQ(sentNow, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(server.Received().back().query.at("m").substr(0, 13), "rabbitroad:2:");
  }
}

TEST_F(RunSubmissionTest, EachRecordGoesWithTheSignedMessageOfItsScore) {
  server.Answer("/submit", {200, "ok", "text/plain"});
  NetworkController& client = StartClient();
  client.SetPlayerName("Zoë & co");
  const RunRecord first = Run(3, 2);
  client.SubmitScore(2, first);
  // The next run of the device starts whole, although the last one was accepted.
  const RunRecord second = Run(4, 1);
  client.SubmitScore(1, second);
  ASSERT_TRUE(online.StepUntilQuiet());

  const auto received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  const std::string id = online.device.UniqueIdentifier();
  EXPECT_EQ(received[0].query.at("m"), "rabbitroad:2:Zoë & co:GB:" + id);
  EXPECT_EQ(received[1].query.at("m"), "rabbitroad:1:Zoë & co:GB:" + id);
  for (const ReceivedRequest& request : received) {
    EXPECT_EQ(request.path, "/submit");
    EXPECT_TRUE(testing_support::VerifiesWithTestKey(
        request.query.at("m"), testing_support::HexToBytes(request.query.at("s"))));
  }
  EXPECT_EQ(received[0].body, rabbit::rules::EncodeRunRecord(first));
  EXPECT_EQ(received[1].body, rabbit::rules::EncodeRunRecord(second));
  EXPECT_TRUE(online.game.log.errors().empty());
}

TEST_F(RunSubmissionTest, ABestRunIsGivenOnlyWhenItIsTheWholeRunOfThatPlayer) {
  NetworkController& client = StartClient();
  const std::string id = online.device.UniqueIdentifier();
  const RunRecord best = Run(8, 4);
  const std::string whole = rabbit::rules::EncodeRunRecord(best);
  RunRecord someoneElses = best;
  someoneElses.deviceId = "another-device";
  const std::string failed = "NetworkController.GetRun() request failed: ";
  struct Case {
    const char* what;
    CannedAnswer answer;
    std::string error;  // empty: the record is given
  };
  const std::vector<Case> cases = {
      {"the best run", {200, whole, "application/octet-stream"}, ""},
      {"none kept",
       {404, "no run\n", "text/plain"},
       failed + "the board keeps no run of this player (HTTP status 404)"},
      {"cut short",
       {200, whole.substr(0, whole.size() - 1), "application/octet-stream"},
       failed + "the answer is no run record (the record is truncated)"},
      {"not a record", {200, "<html>", "text/html"}, failed + "the answer is no run record ("},
      {"another player's run",
       {200, rabbit::rules::EncodeRunRecord(someoneElses), "application/octet-stream"},
       failed + "the answer is the record of another run"},
      {"only its later part",
       {200, rabbit::rules::EncodeRunRecord(best.From(3)), "application/octet-stream"},
       failed + "the answer is the record of another run"},
      {"the service failing", {503, "down", "text/plain"}, failed + "HTTP status 503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Answer("/run", c.answer);
    online.game.log.Clear();
    std::vector<RunRecord> given;
    client.GetRun(id, [&](const RunRecord& run) { given.push_back(run); });
    ASSERT_TRUE(online.StepUntilQuiet());
    EXPECT_EQ(server.Received().back().target, "/run?i=rabbitroad&p=" + id);
    EXPECT_EQ(online.game.log.LinesStartingWith("NetworkController.GetRun() request to "),
              std::vector<std::string>{"NetworkController.GetRun() request to " + server.baseUrl() +
                                       "/run?i=rabbitroad&p=" + id});
    if (c.error.empty()) {
      ASSERT_EQ(given.size(), 1u);
      EXPECT_EQ(rabbit::rules::EncodeRunRecord(given[0]), whole);
      EXPECT_TRUE(online.game.log.errors().empty());
    } else {
      EXPECT_TRUE(given.empty());
      ASSERT_EQ(online.game.log.errors().size(), 1u);
      EXPECT_EQ(online.game.log.errors()[0].substr(0, c.error.size()), c.error);
    }
  }
}

}  // namespace
