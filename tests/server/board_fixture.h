#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board_server.h"
#include "board_settings.h"
#include "game_signer.h"
#include "redis_process.h"

namespace board {

// A scratch folder that goes with the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The service's log while this lives: what goes to stderr is kept in a file (the service in
// this process writes its lines there) and written out to the real stderr as well when it goes,
// so that nothing is lost from the test's output.
class LogCapture {
 public:
  explicit LogCapture(const std::string& file);
  ~LogCapture();
  // The lines so far, each without the service's "rabbit-road-board: " in front.
  std::vector<std::string> Lines() const;
  // Waits up to seconds for the lines to satisfy done; false when they never did.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
               double seconds) const;

 private:
  std::string file_;
  int saved_ = -1;
};

// How many times the log tells of this line: once for each time it stands whole, and as many as
// a summary of its kind counts ("N more in the last … like: LINE").
int TimesLogged(const std::vector<std::string>& lines, const std::string& line);

// A folder with a fresh key pair and local certificate, made once per test binary and copied
// into each test's folder: making a 2048-bit key takes a while under the memory checker.
void WriteKeysAndCertificate(const std::string& folder);

enum class StoreKind { kSqlite, kRedis };
std::string StoreName(const testing::TestParamInfo<StoreKind>& info);

// The service on loopback over HTTPS, with the chosen store (a private redis-server for
// Redis), a signer holding the game's key, and a client that checks the certificate.
class BoardFixture : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Settings for this test's folder and store; tests may change them before StartService.
  BoardSettings& settings() { return settings_; }
  void StartService();
  void StopService();
  // The service with these settings as its own program (so that it can be killed as a crash
  // would, or hold its own descriptors); port_ and client_ point at it once it listens.
  pid_t SpawnService();

  std::unique_ptr<httplib::SSLClient> NewClient() const { return NewClientFor(port_); }
  std::unique_ptr<httplib::SSLClient> NewClientFor(int port) const;
  // The status of a signed submission of M made from these fields.
  int Submit(int score, const std::string& name, const std::string& region,
             const std::string& device);
  int SubmitSigned(const std::string& message);
  int Get(const std::string& target);
  // A board as the service answers it; fails the test when it is not a JSON object.
  nlohmann::ordered_json Board(const std::string& region) { return BoardFrom(*client_, region); }
  static nlohmann::ordered_json BoardFrom(httplib::SSLClient& client, const std::string& region);

  TempFolder folder_;
  std::unique_ptr<RedisProcess> redis_;
  std::unique_ptr<GameSigner> signer_;
  std::unique_ptr<BoardServer> server_;
  std::unique_ptr<httplib::SSLClient> client_;
  BoardSettings settings_;
  int port_ = 0;  // where the service under test listens

 private:
  std::vector<pid_t> spawned_;  // services of SpawnService, ended at TearDown if still running
};

// A device id of the UUID form, different for each n.
std::string DeviceId(int n);
// "rabbitroad:SCORE:NAME:REGION:DEVICE".
std::string Message(int score, const std::string& name, const std::string& region,
                    const std::string& device);

}  // namespace board
