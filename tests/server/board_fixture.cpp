/*
 * Gives board tests a scratch folder, a log capture, and a fixture that runs the service over
 * HTTPS against the chosen store. SetUp fills the folder with keys and settings and starts Redis
 * if asked. The test may then change the settings before StartService runs the service in this
 * process or SpawnService runs it as a child. Both leave port_ and client_ pointing at the running
 * service, and the request helpers need that client. TearDown drops the client, stops the server
 * and ends leftover children before the folder is deleted.
 */
#include "board_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "key_files.h"
#include "loopback_callers.h"

extern char** environ;

namespace board {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "rr-board-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name. On failure the path
  // stays empty, which SetUp checks and the destructor skips.
  path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

// Redirects descriptor 2 itself, so output that bypasses the stdio stream is caught too. If the
// file cannot be opened, saved_ stays -1 and the destructor leaves stderr alone.
LogCapture::LogCapture(const std::string& file) : file_(file) {
  std::fflush(stderr);
  const int into = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (into < 0) return;
  saved_ = dup(STDERR_FILENO);
  dup2(into, STDERR_FILENO);
  close(into);
}

LogCapture::~LogCapture() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  // The real stderr has to be back before the lines are replayed, or they would go into the very
  // file being read.
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  for (const std::string& line : Lines())
    std::fprintf(stderr, "rabbit-road-board: %s\n", line.c_str());
}

std::vector<std::string> LogCapture::Lines() const {
  constexpr std::string_view kService = "rabbit-road-board: ";
  std::vector<std::string> lines;
  std::ifstream text(file_);
  for (std::string line; std::getline(text, line);) {
    if (line.rfind(kService, 0) == 0) lines.push_back(line.substr(kService.size()));
  }
  return lines;
}

// Reads the whole file again every 50 ms. The condition is tested before the clock, so even zero
// seconds gives it one try.
bool LogCapture::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                         double seconds) const {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  while (!done(Lines())) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

int TimesLogged(const std::vector<std::string>& lines, const std::string& line) {
  int times = 0;
  for (const std::string& logged : lines) {
    if (logged == line) {
      ++times;
      continue;
    }
    // A summary such as "5 more in the last 10 s like: LINE" adds 5, because atoi reads the
    // leading number and stops at the space. With two whole copies of LINE the result is 7.
    const std::string like = " like: " + line;
    if (logged.size() > like.size() && logged.ends_with(like) &&
        logged.find(" more in the last ") != std::string::npos) {
      times += std::atoi(logged.c_str());
    }
  }
  return times;
}

void WriteKeysAndCertificate(const std::string& folder) {
  static TempFolder shared;
  // The initialiser runs once per process and its result is kept, so after a failure each later
  // call fails at the assertion without trying again.
  static const bool made = [] {
    std::string error;
    const bool ok =
        WriteKeyPair(shared.path(), error) && WriteLocalCertificate(shared.path(), error);
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    return ok;
  }();
  ASSERT_TRUE(made);
  for (const char* name :
       {"game-private-key.xml", "board-public.pem", "ca.pem", "board-cert.pem", "board-key.pem"}) {
    fs::copy_file(fs::path(shared.path()) / name, fs::path(folder) / name);
  }
}

std::string StoreName(const testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::kSqlite ? "Sqlite" : "Redis";
}

void BoardFixture::SetUp() {
  // A service killed under load leaves clients writing into closed connections.
  signal(SIGPIPE, SIG_IGN);
  ASSERT_FALSE(folder_.path().empty());
  WriteKeysAndCertificate(folder_.path());
  std::string error;
  signer_ = GameSigner::FromXmlFile(folder_.path() + "/game-private-key.xml", error);
  ASSERT_TRUE(signer_) << error;

  settings_.publicKeyFile = folder_.path() + "/board-public.pem";
  settings_.certFile = folder_.path() + "/board-cert.pem";
  settings_.keyFile = folder_.path() + "/board-key.pem";
  settings_.sqlite.path = folder_.path() + "/board.sqlite3";
  // The tests of the boards themselves submit bare signed messages, as many as they like; the
  // tests of verified runs and of the limits set these back.
  settings_.requireRecord = false;
  settings_.limits.deviceSubmitsPerMinute = 0;
  settings_.limits.addressSubmitsPerMinute = 0;
  if (GetParam() == StoreKind::kRedis) {
    const std::string redisFolder = folder_.path() + "/redis";
    fs::create_directory(redisFolder);
    redis_ = RedisProcess::Start(redisFolder, true, error);
    ASSERT_TRUE(redis_) << error;
    settings_.store = "redis";
    settings_.redis.port = redis_->port();
  }
}

void BoardFixture::TearDown() {
  // An idle keep-alive connection would hold the server's stop for its whole timeout.
  client_.reset();
  StopService();
  // A test that stopped at a failed assertion leaves its service program running, with its
  // port and files: it goes with the test. One the test has reaped is no child any more.
  for (const pid_t pid : spawned_) {
    int status = 0;
    // Zero means the child is still running. A child that has just ended is reaped by this call,
    // and one reaped earlier gives -1, so neither is sent a signal.
    if (waitpid(pid, &status, WNOHANG) != 0) continue;
    kill(pid, SIGKILL);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Reaps the killed child by polling, as waitpid has no timeout of its own; a child that will
    // not go delays the test by 60 seconds at most.
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

void BoardFixture::StartService() {
  std::string error;
  server_ = BoardServer::Create(settings_, error);
  ASSERT_TRUE(server_) << error;
  server_->Start();
  port_ = server_->port();
  client_ = NewClient();
}

// Does nothing when no server runs in this process, and leaves services started by SpawnService
// running.
void BoardFixture::StopService() {
  client_.reset();
  server_.reset();
}

pid_t BoardFixture::SpawnService() {
  std::string settingsFile = folder_.path() + "/board.json";
  std::string portFile = folder_.path() + "/port";
  // A port file left by an earlier spawn would end the wait below at once, with the old port.
  fs::remove(portFile);
  const LimitSettings& limits = settings_.limits;
  // A changed setting reaches the spawned program only if it is listed here; the country settings,
  // for example, are not.
  const nlohmann::json settings = {
      {"gameId", "rabbitroad"},
      {"publicKeyFile", settings_.publicKeyFile},
      {"certFile", settings_.certFile},
      {"keyFile", settings_.keyFile},
      {"store", settings_.store},
      {"requireRecord", settings_.requireRecord},
      {"allowFixedSeeds", settings_.allowFixedSeeds},
      {"sqlite", {{"path", settings_.sqlite.path}, {"synchronous", settings_.sqlite.synchronous}}},
      {"redis", {{"port", settings_.redis.port}}},
      {"limits",
       {{"handshakeTimeoutSeconds", limits.handshakeTimeoutSeconds},
        {"readTimeoutSeconds", limits.readTimeoutSeconds},
        {"idleTimeoutSeconds", limits.idleTimeoutSeconds},
        {"maxConnections", limits.maxConnections},
        {"maxConnectionsPerAddress", limits.maxConnectionsPerAddress},
        {"deviceSubmitsPerMinute", limits.deviceSubmitsPerMinute},
        {"addressSubmitsPerMinute", limits.addressSubmitsPerMinute}}}};
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts.
  std::ofstream(settingsFile) << settings.dump();
  char* argv[] = {const_cast<char*>(RR_BOARD_BINARY),
                  const_cast<char*>("serve"),
                  settingsFile.data(),
                  const_cast<char*>("--port-file"),
                  portFile.data(),
                  nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number directly. The checks here are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  EXPECT_EQ(0, posix_spawn(&pid, RR_BOARD_BINARY, nullptr, nullptr, argv, environ));
  // A pid of -1 must stay out of the list, since kill would take it to mean every process it may
  // signal.
  if (pid > 0) spawned_.push_back(pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int port = 0;
  while (!port && std::chrono::steady_clock::now() < deadline) {
    // A missing or empty file leaves port at 0, so the loop tries again.
    std::ifstream(portFile) >> port;
    if (!port) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(0, port) << "the service did not start";
  port_ = port;
  client_ = NewClient();
  return pid;
}

std::unique_ptr<httplib::SSLClient> BoardFixture::NewClientFor(int port) const {
  auto client = CheckingClient(port, folder_.path() + "/ca.pem");
  // Bounds for a slow machine, each well inside the test's own time: the connection with its
  // TLS handshake (300 s by default), then each answer.
  client->set_connection_timeout(30, 0);
  client->set_read_timeout(30, 0);
  return client;
}

int BoardFixture::Submit(int score, const std::string& name, const std::string& region,
                         const std::string& device) {
  return SubmitSigned(Message(score, name, region, device));
}

int BoardFixture::SubmitSigned(const std::string& message) {
  // The signature covers exactly the string that is sent.
  return Get(SubmitTarget(message, signer_->Sign(message)));
}

int BoardFixture::Get(const std::string& target) {
  const auto result = client_->Get(target.c_str());
  // -1 means no answer came at all, as when the service has been killed; it cannot be mistaken for
  // an HTTP status.
  return result ? result->status : -1;
}

nlohmann::ordered_json BoardFixture::BoardFrom(httplib::SSLClient& client,
                                               const std::string& region) {
  const auto result = client.Get(("/leaderboard?i=rabbitroad&r=" + region).c_str());
  EXPECT_TRUE(result && result->status == 200) << "board " << region;
  if (!result) return {};
  // Parsing without exceptions turns malformed text into a discarded value, which fails the check
  // below. The ordered type keeps the keys as the service sent them, so tests can compare ranking.
  auto board = nlohmann::ordered_json::parse(result->body, nullptr, false);
  EXPECT_TRUE(board.is_object()) << result->body;
  return board;
}

std::string DeviceId(int n) {
  // 36 characters and the terminator. For n = 1 the id is 00000001-0000-4000-8000-000000001eef,
  // and n must not exceed 271181 or the product overflows int.
  char id[37];
  std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", n, n * 7919);
  return id;
}

std::string Message(int score, const std::string& name, const std::string& region,
                    const std::string& device) {
  // Fields are joined without escaping, so a colon inside a name goes into the message as it is.
  return "rabbitroad:" + std::to_string(score) + ":" + name + ":" + region + ":" + device;
}

}  // namespace board
