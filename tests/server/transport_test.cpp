// The service's HTTP layer: pipelined requests over TLS answered in order, deadlines that drop
// slow and idle clients, caps on connections, and a crowd of thousands of slow connections
// beside which a normal caller's answers stay right. Each test runs its own service on
// loopback, with generous bounds for a slow machine.
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "raw_client.h"

namespace board {
namespace {

class HttpTransport : public BoardFixture {
 protected:
  std::string Ca() const { return folder_.path() + "/ca.pem"; }
  std::string SignedSubmitTarget(int score, int device) {
    const std::string message =
        Message(score, "P" + std::to_string(device), "DE", DeviceId(device));
    return SubmitTarget(message, signer_->Sign(message));
  }
  static std::string Request(const std::string& method, const std::string& target,
                             const std::string& extra = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
  }
};

// A submission first, whose route waits for the store on another thread: the board and the
// country asked for behind it in the same write still come after it, and the board shows it.
TEST_P(HttpTransport, PipelinedRequestsOverTlsAreAnsweredInOrder) {
  StartService();
  RawTls tls(port_, Ca());
  ASSERT_TRUE(tls.connected());
  ASSERT_TRUE(tls.Send(Request("GET", SignedSubmitTarget(7, 1)) +
                       Request("GET", "/leaderboard?i=rabbitroad&r=global") +
                       Request("GET", "/country") + Request("GET", "/no-such-page") +
                       Request("POST", "/country", "Content-Length: 0\r\n")));
  const auto answers = tls.Read(5);
  ASSERT_EQ(5u, answers.size());
  EXPECT_EQ(200, answers[0].status);
  EXPECT_EQ("ok\n", answers[0].body);
  EXPECT_EQ(200, answers[1].status);
  const auto board = nlohmann::json::parse(answers[1].body, nullptr, false);
  ASSERT_TRUE(board.contains(DeviceId(1))) << answers[1].body;
  EXPECT_EQ(7, board[DeviceId(1)]["score"]);
  EXPECT_EQ(200, answers[2].status);
  EXPECT_EQ(R"({"country":"US"})", answers[2].body);
  EXPECT_EQ(404, answers[3].status);
  EXPECT_EQ(405, answers[4].status);

  // The connection stays for more, and two GETs alone come back as two answers.
  ASSERT_TRUE(tls.Send(Request("GET", "/country") + Request("GET", "/country")));
  EXPECT_EQ(2u, tls.Read(2).size());
}

// Each phase of a connection has its deadline: the handshake, the head, the body and the wait
// between keep-alive requests. A late head or body hears 408; nothing half-sent is stored.
// What holds for any store is shown on SQLite alone.
class HttpLimits : public HttpTransport {};

// A client whose hello comes in pieces a moment apart, as over a slow link: the service waits
// for the whole hello before it makes the connection's TLS state, and what it read meanwhile
// reaches the handshake, which ends as ever and carries an answer.
TEST_P(HttpLimits, AHelloThatComesInPiecesIsTakenWhole) {
  StartService();
  const int socket = ConnectFrom("127.0.0.1", port_);
  ASSERT_GE(socket, 0);
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  ASSERT_EQ(1, SSL_CTX_load_verify_locations(context, Ca().c_str(), nullptr));
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL* ssl = SSL_new(context);
  SSL_set1_host(ssl, "127.0.0.1");
  SSL_set_connect_state(ssl);
  // The client's TLS speaks into a pair of buffers; the test carries the bytes.
  BIO *inside = nullptr, *outside = nullptr;
  ASSERT_EQ(1, BIO_new_bio_pair(&inside, 0, &outside, 0));
  SSL_set_bio(ssl, inside, inside);
  EXPECT_NE(1, SSL_do_handshake(ssl)) << "the hello waits for its answer";
  std::string hello(BIO_ctrl_pending(outside), '\0');
  ASSERT_GT(BIO_read(outside, hello.data(), static_cast<int>(hello.size())), 5);
  const size_t piece = hello.size() / 3 + 1;
  for (size_t at = 0; at < hello.size(); at += piece) {
    const size_t length = std::min(piece, hello.size() - at);
    ASSERT_EQ(static_cast<ssize_t>(length), send(socket, hello.data() + at, length, MSG_NOSIGNAL));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Bytes both ways until the exchange is done or the generous bound has passed.
  char bytes[16384];
  const auto carry = [&] {
    pollfd waiting{socket, POLLIN, 0};
    if (poll(&waiting, 1, 50) == 1) {
      const ssize_t got = recv(socket, bytes, sizeof bytes, 0);
      if (got > 0) BIO_write(outside, bytes, static_cast<int>(got));
    }
    while (BIO_ctrl_pending(outside) > 0) {
      const int got = BIO_read(outside, bytes, sizeof bytes);
      if (got > 0) send(socket, bytes, static_cast<size_t>(got), MSG_NOSIGNAL);
    }
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (SSL_do_handshake(ssl) != 1 && std::chrono::steady_clock::now() < end) carry();
  ASSERT_EQ(1, SSL_is_init_finished(ssl)) << "the handshake did not end";
  const std::string request = Request("GET", "/country", "Connection: close\r\n");
  ASSERT_EQ(static_cast<int>(request.size()),
            SSL_write(ssl, request.data(), static_cast<int>(request.size())));
  std::string answer;
  while (answer.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
    carry();
    const int got = SSL_read(ssl, bytes, sizeof bytes);
    if (got > 0) answer.append(bytes, static_cast<size_t>(got));
  }
  EXPECT_EQ(0u, answer.find("HTTP/1.1 200")) << answer;
  SSL_free(ssl);
  BIO_free(outside);
  SSL_CTX_free(context);
  close(socket);
}

TEST_P(HttpLimits, DeadlinesDropSlowAndIdleClients) {
  settings().limits.handshakeTimeoutSeconds = 2;
  settings().limits.readTimeoutSeconds = 2;
  settings().limits.bodyTimeoutSeconds = 2;
  settings().limits.idleTimeoutSeconds = 2;
  settings().limits.maxBodyBytes = 64;
  const LogCapture log(folder_.path() + "/service.log");
  StartService();

  // Only connects; sends a TLS record header and then a byte now and then.
  const int silent = ConnectFrom("127.0.0.2", port_);
  const int trickling = ConnectFrom("127.0.0.3", port_);
  ASSERT_GE(silent, 0);
  ASSERT_GE(trickling, 0);
  std::atomic<bool> closed = false;
  std::thread trickle([&] {
    const char hello[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03";
    for (const char* byte = hello; *byte && !closed; ++byte) {
      if (send(trickling, byte, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });

  RawTls slowHead(port_, Ca()), slowBody(port_, Ca()), idle(port_, Ca());
  ASSERT_TRUE(slowHead.connected() && slowBody.connected() && idle.connected());
  ASSERT_TRUE(slowHead.Send("GET " + SignedSubmitTarget(9, 9).substr(0, 200)));
  ASSERT_TRUE(slowBody.Send(Request("POST", "/submit", "Content-Length: 40\r\n") + "m=rabbit"));
  ASSERT_TRUE(idle.Send(Request("GET", "/country")));
  ASSERT_EQ(1u, idle.Read(1).size());

  // Meanwhile a normal caller is served.
  EXPECT_EQ(200, Get("/leaderboard?i=rabbitroad&r=global"));

  EXPECT_TRUE(ClosedByPeer(silent, 30)) << "no handshake";
  EXPECT_TRUE(ClosedByPeer(trickling, 30)) << "a handshake that never ends";
  closed = true;
  trickle.join();
  std::string heard;
  EXPECT_TRUE(slowHead.ReadUntilClosed(heard));
  EXPECT_EQ(0u, heard.find("HTTP/1.1 408")) << heard;
  EXPECT_TRUE(slowBody.ReadUntilClosed(heard));
  EXPECT_EQ(0u, heard.find("HTTP/1.1 408")) << heard;
  EXPECT_TRUE(idle.ReadUntilClosed(heard)) << "idle past the keep-alive limit";
  EXPECT_EQ("", heard);
  close(silent);
  close(trickling);

  EXPECT_EQ("{}", Board("global").dump()) << "nothing of the slow submission is stored";

  // Each client dropped for its slowness is told of once, by its address and what was late,
  // whether in a line of its own or in the summary of a flood of its kind; nothing it sent is.
  const std::string told[] = {
      "dropped a connection from 127.0.0.2: its TLS hello came too slowly",
      "dropped a connection from 127.0.0.3: its TLS hello came too slowly",
      "refused a request from 127.0.0.1 with 408: the request came too slowly",
      "refused a request from 127.0.0.1 with 408: the body came too slowly",
  };
  const bool allTold = log.WaitFor(
      [&](const std::vector<std::string>& lines) {
        return std::ranges::all_of(
            told, [&](const std::string& line) { return TimesLogged(lines, line) == 1; });
      },
      30);
  const auto lines = log.Lines();
  EXPECT_TRUE(allTold) << testing::PrintToString(lines);
  for (const std::string& line : lines) {
    EXPECT_EQ(std::string::npos, line.find("submit")) << line;
    EXPECT_EQ(std::string::npos, line.find("m=")) << line;
  }
}

// Bodies over the cap and heads too large are refused as such, and the connection closes. A
// submission's body carries a run record, so its cap is the record's (and a byte, so that the
// record's reader can say what is wrong with one a byte too long). The log tells of each
// refusal once, with the reason and not the request; and of a client that speaks no TLS.
TEST_P(HttpLimits, OversizedRequestsAreRefused) {
  settings().limits.maxBodyBytes = 64;
  const LogCapture log(folder_.path() + "/service.log");
  StartService();
  struct Case {
    std::string request;
    int status;
    std::string reason;
  };
  const Case cases[] = {
      {Request("POST", "/country", "Content-Length: 65\r\n") + std::string(65, 'x'), 413,
       "the request body is too large"},
      {Request("POST", "/submit", "Content-Length: 1048578\r\n"), 413,
       "the request body is too large"},
      {Request("POST", "/submit", "Transfer-Encoding: chunked\r\n") + "100002\r\n", 413,
       "the request body is too large"},
      {Request("GET", "/country", "X-Padding: " + std::string(9000, 'p') + "\r\n"), 431,
       "the request head is too large"},
      {"NOT HTTP AT ALL\r\n\r\n", 400, "malformed request"},
  };
  std::map<std::string, int> told;
  for (const auto& [request, status, reason] : cases) {
    RawTls tls(port_, Ca());
    ASSERT_TRUE(tls.Send(request)) << status;
    std::string heard;
    EXPECT_TRUE(tls.ReadUntilClosed(heard)) << status;
    EXPECT_EQ(0u, heard.find("HTTP/1.1 " + std::to_string(status))) << heard;
    ++told["refused a request from 127.0.0.1 with " + std::to_string(status) + ": " + reason];
  }
  const int plain = ConnectFrom("127.0.0.2", port_);
  ASSERT_GE(plain, 0);
  const std::string request = Request("GET", "/country");
  ASSERT_EQ(static_cast<ssize_t>(request.size()),
            send(plain, request.data(), request.size(), MSG_NOSIGNAL));
  EXPECT_TRUE(ClosedByPeer(plain, 30)) << "plain HTTP to the HTTPS port";
  close(plain);

  const auto toldOfPlain = [](const std::string& line) {
    return line.rfind("dropped a connection from 127.0.0.2: its TLS handshake failed (", 0) == 0;
  };
  const bool allTold = log.WaitFor(
      [&](const std::vector<std::string>& lines) {
        return std::ranges::any_of(lines, toldOfPlain) &&
               std::ranges::all_of(told, [&](const auto& line) {
                 return TimesLogged(lines, line.first) == line.second;
               });
      },
      30);
  const auto lines = log.Lines();
  EXPECT_TRUE(allTold) << testing::PrintToString(lines);
  for (const std::string& line : lines) {
    for (const char* sent : {"xxxx", "X-Padding", "pppp", "NOT HTTP", "/country", "/submit"}) {
      EXPECT_EQ(std::string::npos, line.find(sent)) << line;
    }
  }
}

// Which of `sockets`, all connected before the service took them, it closes: every loop of the
// service takes connections, so the one over a cap is whichever was taken last, not the one made
// last.
std::vector<int> RefusedAmong(std::vector<int>& sockets) {
  std::vector<int> refused;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (refused.empty() && std::chrono::steady_clock::now() < end) {
    for (const int socket : sockets) {
      if (ClosedByPeer(socket, 0.02)) refused.push_back(socket);
    }
  }
  std::erase_if(sockets, [&](int socket) { return std::ranges::count(refused, socket) > 0; });
  for (const int socket : refused) close(socket);
  return refused;
}

// One address cannot take more than its share, nor a crowd more than the whole; a refused
// connection is closed at once, one already admitted is served on, and once the crowd leaves
// everyone is served again.
TEST_P(HttpLimits, ConnectionCapsRefuseTheExtraAndServeOthers) {
  settings().limits.maxConnectionsPerAddress = 3;
  settings().limits.maxConnections = 7;
  settings().limits.handshakeTimeoutSeconds = 300;  // the held ones stay, however slow the test
  StartService();
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(ConnectFrom("127.0.0.2", port_));
  EXPECT_EQ(1u, RefusedAmong(held).size()) << "one of four from one address";
  RawTls caller(port_, Ca());
  ASSERT_TRUE(caller.connected()) << "another address is served";
  ASSERT_TRUE(caller.Send(Request("GET", "/country")));
  EXPECT_EQ(1u, caller.Read(1).size());

  std::vector<int> crowd;
  for (int i = 0; i < 3; ++i) crowd.push_back(ConnectFrom("127.0.0.3", port_));
  crowd.push_back(ConnectFrom("127.0.0.4", port_));
  EXPECT_EQ(1u, RefusedAmong(crowd).size()) << "the eighth in all";
  held.insert(held.end(), crowd.begin(), crowd.end());
  for (const int socket : held) EXPECT_FALSE(ClosedByPeer(socket, 0.05)) << "admitted ones stay";
  ASSERT_TRUE(caller.Send(Request("GET", "/country")));
  EXPECT_EQ(1u, caller.Read(1).size()) << "an admitted caller is served on";
  for (const int socket : held) close(socket);

  // Closing takes the service a moment to notice; a new caller is served within a generous
  // bound.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = -1;
  while ((status = Get("/country")) != 200 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(200, status);
}

// Thousands of connections that only connect or trickle a TLS hello, and keep-alive ones that
// sit idle, while a normal caller reads boards and submits: every answer is right. The service
// runs as its own program, so each side has its own descriptors; the crowd is 10,000 where the
// descriptor limit allows it.
TEST_P(HttpLimits, ACrowdOfSlowConnectionsLeavesANormalCallersAnswersRight) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  const int crowd = static_cast<int>(std::min<rlim_t>(10000, files.rlim_cur - 500));
  ASSERT_GT(crowd, 1000) << "too few descriptors for a crowd";
  // The crowd must stay for the whole test on a slow machine, so its deadlines are long here;
  // the test above shows they end such connections.
  settings().limits.handshakeTimeoutSeconds = 300;
  settings().limits.readTimeoutSeconds = 300;
  settings().limits.idleTimeoutSeconds = 300;
  settings().limits.maxConnections = crowd + 100;
  settings().limits.maxConnectionsPerAddress = crowd + 100;
  const pid_t service = SpawnService();
  ASSERT_GT(service, 0);

  auto slow = std::make_unique<SlowCrowd>();
  for (int i = 0; i < crowd; ++i) ASSERT_TRUE(slow->Join("127.0.0.2", port_)) << "connection " << i;
  slow->StartTrickling();
  std::vector<std::unique_ptr<httplib::SSLClient>> idle;
  for (int i = 0; i < 50; ++i) {
    idle.push_back(NewClient());
    ASSERT_TRUE(idle.back()->Get("/country")) << "idle keep-alive " << i;
  }

  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(200, Submit(100 + round, "Crowded", "JP", DeviceId(round))) << round;
    const auto board = Board("jp");
    ASSERT_TRUE(board.contains(DeviceId(round))) << round;
    EXPECT_EQ(100 + round, board[DeviceId(round)]["score"]);
  }
  EXPECT_EQ(20u, Board("global").size());
  std::printf("a crowd of %d connections stood beside the caller\n", crowd);

  slow->StopTrickling();
  for (const int socket : slow->sockets()) {
    EXPECT_FALSE(ClosedByPeer(socket, 0)) << "the crowd was kept";
  }
  slow.reset();
  idle.clear();
  client_.reset();
  kill(service, SIGTERM);
  int status = 0;
  waitpid(service, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, HttpTransport,
                         testing::Values(StoreKind::kSqlite, StoreKind::kRedis), StoreName);
INSTANTIATE_TEST_SUITE_P(Sqlite, HttpLimits, testing::Values(StoreKind::kSqlite), StoreName);

}  // namespace
}  // namespace board
