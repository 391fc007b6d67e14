// What the leaderboard client does when the network or the service lets it down: one table of
// faults, each giving exactly the client's log lines and no callback of any kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/network_controller.h"
#include "support/loopback_client_world.h"

namespace {

using rabbit::NetworkController;
using testing_support::CannedAnswer;
using testing_support::CertificateFiles;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;
using testing_support::TestKeys;

struct Fault {
  const char* name;
  // The server the client talks to; null for a port where nobody listens.
  const CertificateFiles* certificate;
  CannedAnswer answer;
  bool held;              // the server never answers in time
  const char* errorPart;  // a transport failure: the error text holds this; null otherwise
};

const std::string kFiveMegabytes(5 * 1024 * 1024, 'x');

std::vector<Fault> Faults() {
  const auto& keys = TestKeys();
  return {
      {"refused connection", nullptr, {}, false, "onnect"},
      {"HTTP 500", &keys.trusted, {500, R"({"error":"down"})"}, false, "HTTP status 500"},
      // Not followed: the service never moves, and a redirect elsewhere is no answer of its.
      {"HTTP 302 redirect",
       &keys.trusted,
       {302, "", "text/plain", "/elsewhere"},
       false,
       "HTTP status 302 (a redirect, which is not followed)"},
      {"time-out", &keys.trusted, {200, "{}"}, true, "imed out"},
      {"certificate for another host", &keys.otherHost, {200, "{}"}, false, "certificate"},
      {"untrusted self-signed certificate", &keys.selfSigned, {200, "{}"}, false, "certificate"},
      {"5 MB body", &keys.trusted, {200, kFiveMegabytes}, false, "larger than 1048576 bytes"},
      {"malformed JSON", &keys.trusted, {200, R"({"country":"gb")"}, false, nullptr},
      {"JSON array", &keys.trusted, {200, R"([{"country":"gb"}])"}, false, nullptr},
  };
}

// One faulty service for one request kind: a fresh world and client each time.
class FaultyService {
 public:
  explicit FaultyService(const Fault& fault) {
    std::string base = "https://127.0.0.1:" + std::to_string(testing_support::RefusingPort());
    if (fault.certificate) {
      server = std::make_unique<LoopbackHttpsServer>(*fault.certificate);
      for (const char* path : {"/leaderboard", "/country", "/submit"}) {
        server->Answer(path, fault.answer);
        if (fault.held) server->Hold(path);
      }
      base = server->baseUrl();
    }
    baseUrl = base;
    client = &online.AddClient(baseUrl, baseUrl + "/country");
    client->requestTimeLimit = 0.5;
    online.StepUntilStarted();
    online.game.log.Clear();
  }

  std::unique_ptr<LoopbackHttpsServer> server;
  LoopbackClientWorld online;
  std::string baseUrl;
  NetworkController* client = nullptr;
};

TEST(NetworkFaults, BoardAndCountryRequestsLogTheirLinesAndCallNothing) {
  for (const Fault& fault : Faults()) {
    for (const bool country : {false, true}) {
      SCOPED_TRACE(std::string(fault.name) + (country ? ", country" : ", leaderboard"));
      FaultyService service(fault);
      int callbacks = 0;
      const std::string prefix =
          country ? "NetworkController.GetCountry() " : "NetworkController.GetLeaderboard() ";
      std::string url;
      if (country) {
        url = service.baseUrl + "/country";
        service.client->GetCountry([&](const std::string&) { ++callbacks; });
      } else {
        url = service.baseUrl + "/leaderboard?i=rabbitroad&r=global";
        service.client->GetLeaderboard(
            "global", [&](const std::string&, const nlohmann::ordered_json&) { ++callbacks; });
      }
      ASSERT_TRUE(service.online.StepUntilQuiet());
      EXPECT_EQ(callbacks, 0);
      if (service.server) {
        EXPECT_LE(service.server->ReceivedCount(), 1u);
      }

      const auto& lines = service.online.game.log.lines();
      ASSERT_EQ(lines.size(), 3u - (fault.errorPart ? 0 : 1));
      EXPECT_EQ(lines[0], prefix + "request to " + url);
      if (fault.errorPart) {
        const std::string failed = "NetworkController.GetLeaderboard() request failed: ";
        EXPECT_EQ(lines[1].substr(0, failed.size()), failed);
        EXPECT_NE(lines[1].find(fault.errorPart), std::string::npos) << lines[1];
        EXPECT_EQ(service.online.game.log.errors(), std::vector<std::string>{lines[1]});
        EXPECT_EQ(lines[2], prefix + "responseString ");
      } else {
        EXPECT_EQ(lines[1], prefix + "responseString " + fault.answer.body);
        EXPECT_TRUE(service.online.game.log.errors().empty());
      }
    }
  }
}

TEST(NetworkFaults, AFailedSubmissionIsOneErrorLineAndNoRetry) {
  for (const Fault& fault : Faults()) {
    if (!fault.errorPart) continue;  // the body of a submission's answer is never read
    SCOPED_TRACE(fault.name);
    FaultyService service(fault);
    service.client->SubmitScore(3);
    ASSERT_TRUE(service.online.StepUntilQuiet());
    const auto& lines = service.online.game.log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "NetworkController.SubmitScore() 3");
    const std::string failed = "Failed to submit score. Error: ";
    EXPECT_EQ(lines[1].substr(0, failed.size()), failed);
    EXPECT_NE(lines[1].find(fault.errorPart), std::string::npos) << lines[1];
    if (service.server) {
      EXPECT_LE(service.server->ReceivedCount(), 1u);
    }
  }
}

// A server that answers a byte a second would hold a request to its time limit. Every request is
// let go sooner, once it moves too slowly for too long (here a second, not the game's thirty),
// with the failure's own line.
TEST(NetworkFaults, ATricklingServerIsLetGoWithTheFailureLine) {
  LoopbackHttpsServer server;
  server.Trickle("/submit");
  server.Trickle("/leaderboard");
  rabbit::ModuleHttpOptions options = LoopbackClientWorld::TestHttpOptions();
  options.lowSpeedSeconds = 1;
  LoopbackClientWorld online(options);
  NetworkController& client = online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
  online.StepUntilStarted();
  online.game.log.Clear();
  int callbacks = 0;
  client.SubmitScore(3);
  client.GetLeaderboard("global",
                        [&](const std::string&, const nlohmann::ordered_json&) { ++callbacks; });
  ASSERT_TRUE(online.StepUntilQuiet());
  EXPECT_EQ(callbacks, 0);
  const std::string tooSlow =
      "Operation too slow. Less than 10 bytes/sec transferred the last 1 seconds";
  // The two give up in either order.
  std::vector<std::string> errors = online.game.log.errors();
  std::sort(errors.begin(), errors.end());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Failed to submit score. Error: " + tooSlow,
                        "NetworkController.GetLeaderboard() request failed: " + tooSlow}));
}

}  // namespace
