// tools/board-local.sh, the way ./play runs the game: the first run makes the keys, the
// certificate and both settings files; the service answers the game on the port it wrote;
// it stops when the game exits; a second run keeps the keys and the scores.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "board_fixture.h"
#include "loopback_callers.h"
#include "recorded_runs.h"
#include "rules/run_record.h"

extern char** environ;

namespace board {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WaitFor(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Stands in for the game: notes the settings it was given, then waits to be told to exit.
void WriteStandInGame(const std::string& folder) {
  const std::string path = folder + "/game.sh";
  std::ofstream(path) << "#!/bin/sh\n"
                         "while [ $# -gt 0 ]; do\n"
                         "  if [ \"$1\" = --settings ]; then echo \"$2\" > '"
                      << folder << "/settings-path.partial'; fi\n"
                      << "  shift\n"
                         "done\n"
                         "mv '"
                      << folder << "/settings-path.partial' '" << folder
                      << "/settings-path'\n"
                         "while [ ! -e '"
                      << folder << "/exit' ]; do sleep 0.05; done\n"
                      << "exit 7\n";
  fs::permissions(path, fs::perms::owner_all);
}

class BoardLocal : public testing::Test {
 protected:
  // One run of the script with the stand-in game; check runs while the game is up.
  void RunOnce(const std::function<void(const nlohmann::json&)>& check) {
    fs::remove(folder_.path() + "/settings-path");
    fs::remove(folder_.path() + "/exit");
    std::string script = std::string(RR_SOURCE_DIR) + "/tools/board-local.sh";
    std::string game = folder_.path() + "/game.sh";
    std::string dataDir = folder_.path() + "/data";
    char* argv[] = {script.data(),  const_cast<char*>(RR_BOARD_BINARY),
                    game.data(),    const_cast<char*>("--data-dir"),
                    dataDir.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(0, posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv, environ));

    ASSERT_TRUE(WaitFor(folder_.path() + "/settings-path"));
    std::string settingsPath = ReadAll(folder_.path() + "/settings-path");
    settingsPath.pop_back();
    const auto settings = nlohmann::json::parse(ReadAll(settingsPath), nullptr, false);
    ASSERT_TRUE(settings.is_object()) << ReadAll(settingsPath);
    check(settings);

    std::ofstream(folder_.path() + "/exit") << "\n";
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "the game's status";
    // The service went with the game.
    auto gone = ClientFor(settings);
    gone->set_connection_timeout(1, 0);
    EXPECT_FALSE(gone->Get("/country"));
  }

  // A client for the game's settings, trusting only the CA file they name.
  std::unique_ptr<httplib::SSLClient> ClientFor(const nlohmann::json& settings) {
    const std::string url = settings["uriEndpoint"];
    EXPECT_EQ(0u, url.find("https://127.0.0.1:"));
    return CheckingClient(std::stoi(url.substr(18)), settings["caFile"].get<std::string>());
  }

  void SetUp() override { WriteStandInGame(folder_.path()); }

  TempFolder folder_;
};

TEST_F(BoardLocal, FirstRunSetsUpTheServiceAndTheGamesSettings) {
  std::string keyBefore;
  RunOnce([&](const nlohmann::json& settings) {
    EXPECT_EQ("rabbitroad", settings["gameId"]);
    EXPECT_EQ(settings["uriEndpoint"].get<std::string>() + "/country", settings["countryEndpoint"]);
    keyBefore = ReadAll(settings["privateKeyFile"]);
    EXPECT_EQ(1679u, keyBefore.size());

    auto client = ClientFor(settings);
    const auto country = client->Get("/country");
    ASSERT_TRUE(country);
    EXPECT_EQ(R"({"country":"US"})", country->body);

    std::string error;
    const auto signer = GameSigner::FromXmlFile(settings["privateKeyFile"], error);
    ASSERT_TRUE(signer) << error;
    // The local board takes a run as the game sends it: the message and the run's record.
    const std::string message = Message(3, "Local", "US", DeviceId(1));
    const std::string target = SubmitTarget(message, signer->Sign(message));
    const auto submitted =
        client->Post(target, rabbit::rules::EncodeRunRecord(PlayedRun(DeviceId(1), 1, 3, true)),
                     "application/octet-stream");
    ASSERT_TRUE(submitted);
    EXPECT_EQ(200, submitted->status) << submitted->body;
    const auto bare = client->Get(target.c_str());
    ASSERT_TRUE(bare);
    EXPECT_EQ(403, bare->status) << "a score without its record";
  });

  RunOnce([&](const nlohmann::json& settings) {
    EXPECT_EQ(keyBefore, ReadAll(settings["privateKeyFile"])) << "the second run keeps the key";
    auto client = ClientFor(settings);
    const auto board = client->Get("/leaderboard?i=rabbitroad&r=global");
    ASSERT_TRUE(board);
    EXPECT_EQ(R"({")" + DeviceId(1) + R"(":{"name":"Local","region":"US","score":3}})",
              board->body);
  });
}

}  // namespace
}  // namespace board
