// A service on 127.0.0.1 that has stalled: its thread accepts every connection and then never
// reads, writes or closes it, so a client waits in its TLS handshake until its own limit lets
// it go.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class SilentLoopbackServer {
 public:
  SilentLoopbackServer();
  ~SilentLoopbackServer();
  SilentLoopbackServer(const SilentLoopbackServer&) = delete;
  SilentLoopbackServer& operator=(const SilentLoopbackServer&) = delete;

  // "https://127.0.0.1:<port>", no trailing slash.
  std::string baseUrl() const;
  // The connections taken so far.
  std::size_t AcceptedCount() const { return accepted_.load(); }

 private:
  void Serve();

  int listening_ = -1;
  int wake_[2] = {-1, -1};  // written to once, when the server stops
  int port_ = 0;
  std::atomic<std::size_t> accepted_{0};
  std::vector<int> held_;  // the thread's own
  std::thread thread_;
};

}  // namespace testing_support
