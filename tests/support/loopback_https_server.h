// An HTTPS server on 127.0.0.1 for the leaderboard tests: it records every request it was sent
// and answers each path as the test asks. It runs on a thread of its own, as a real service
// would; the game under test still sees its answers only through its frame loop.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_keys.h"

namespace testing_support {

struct ReceivedRequest {
  std::string method;  // "GET" or "POST"
  std::string path;
  std::string target;                        // path and query exactly as sent
  std::map<std::string, std::string> query;  // decoded values
  std::string body;                          // a POST's bytes
  std::string contentType;
};

struct CannedAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::string location = {};  // sent as the Location header when not empty (a redirect)
};

class LoopbackHttpsServer {
 public:
  // Serves with the given certificate (the test CA's 127.0.0.1 one by default).
  explicit LoopbackHttpsServer(const CertificateFiles& certificate = TestKeys().trusted);
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // "https://127.0.0.1:<port>", no trailing slash.
  std::string baseUrl() const;
  int port() const { return port_; }

  // How a path is answered from now on, GET and POST alike; unknown paths get 404.
  void Answer(const std::string& path, CannedAnswer answer);
  // A path answered request by request, by what each one sent (on the server's thread).
  using Responder = std::function<CannedAnswer(const ReceivedRequest&)>;
  void Respond(const std::string& path, Responder responder);
  // Holds the answers of a path until Release (a request that never completes in time).
  void Hold(const std::string& path);
  void Release();
  // Answers a path 200 and then its body one byte a second, until the client gives up.
  void Trickle(const std::string& path);

  std::vector<ReceivedRequest> Received() const;
  std::size_t ReceivedCount() const;

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  void Serve(const httplib::Request& request, httplib::Response& response);

  std::map<std::string, CannedAnswer> answers_;
  std::map<std::string, Responder> responders_;
  std::set<std::string> heldPaths_;
  std::set<std::string> tricklingPaths_;
  bool stopping_ = false;
  std::vector<ReceivedRequest> received_;
};

// A 127.0.0.1 port with nothing listening on it: connections are refused.
int RefusingPort();

}  // namespace testing_support
