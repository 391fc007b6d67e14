// The whole game with --settings pointing at a loopback leaderboard service: the bot clears
// levels, each new best leaves the game once, signed so that the service's public key checks
// it, with the run's record as far as it had gone (whole at first, then the levels since the
// part the service accepted), and the client's lines are in the log.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "app/autoplay.h"
#include "app/game_app.h"
#include "platform/storage/text_file.h"
#include "rules/run_record.h"
#include "support/log_capture.h"
#include "support/loopback_https_server.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TestKeys;

TEST(AutoplaySubmission, EachNewBestIsSubmittedOnceAndSigned) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en", "GB"), status);
  testing_support::LoopbackHttpsServer server;
  server.Answer("/submit", {200, "ok", "text/plain"});
  testing_support::TempDir dir;
  const std::string settingsPath = dir.path() + "/settings.json";
  std::ofstream(settingsPath) << nlohmann::ordered_json{
      {"gameId", "rabbitroad"},
      {"uriEndpoint", server.baseUrl()},
      {"countryEndpoint", server.baseUrl() + "/country"},
      {"privateKeyFile", TestKeys().signingKeyFile},
      {"caFile",
       TestKeys().caCertificate}}.dump();

  testing_support::LogCapture log;
  rabbit::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.autoplayFailAt = 4;
  options.frames = 3000;
  options.seed = 1;
  options.dataDir = dir.path() + "/data";
  options.settingsFile = settingsPath;
  ASSERT_EQ(rabbit::RunGame(options), 0);

  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  EXPECT_EQ(log.LinesStartingWith("NetworkController."),
            (std::vector<std::string>{"NetworkController.SubmitScore() 1",
                                      "NetworkController.SubmitScore() 2",
                                      "NetworkController.SubmitScore() 3"}));
  EXPECT_TRUE(log.Contains("You're dead! Restart Game"));

  const std::optional<std::string> id = engine::ReadTextFile(options.dataDir + "/device-id");
  ASSERT_TRUE(id);
  const std::string deviceId = id->substr(0, id->size() - 1);
  const auto received = server.Received();
  ASSERT_EQ(received.size(), 3u);
  for (int score = 1; score <= 3; ++score) {
    const auto& request = received[static_cast<std::size_t>(score - 1)];
    // The bot named itself when the home screen asked for a name.
    const std::string message = "rabbitroad:" + std::to_string(score) + ":" +
                                rabbit::Autoplay::kBotName + ":GB:" + deviceId;
    EXPECT_EQ(request.query.at("m"), message);
    EXPECT_TRUE(testing_support::VerifiesWithTestKey(
        message, testing_support::HexToBytes(request.query.at("s"))));
    EXPECT_EQ(request.method, "POST");
    rabbit::rules::RunRecord record;
    std::string problem;
    ASSERT_TRUE(rabbit::rules::DecodeRunRecord(request.body, record, problem)) << problem;
    EXPECT_EQ(record.deviceId, deviceId);
    EXPECT_EQ(record.runNumber, 1u);  // the fresh device's first run
    EXPECT_EQ(record.firstLevel, score);
    EXPECT_EQ(record.lastLevel(), score);
  }
}

}  // namespace
