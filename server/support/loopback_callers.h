#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace board {

// An HTTPS client of the service on 127.0.0.1:port that trusts only the certificate authority
// in caFile and checks the service's certificate against it, as the game does.
std::unique_ptr<httplib::SSLClient> CheckingClient(int port, const std::string& caFile);

// A TCP connection to 127.0.0.1:port from a chosen loopback address (127.0.0.2 and on are
// other callers to the service), driven byte by byte: what a slow or hostile client does.
// Gives -1 when the connection cannot be made.
int ConnectFrom(const std::string& from, int port);

// Thousands of players who cost the service only their sockets: connections that, once
// trickling, send the first bytes of a TLS hello a byte every 2 s (every other one) or nothing
// at all (the rest). Closed when it goes.
class SlowCrowd {
 public:
  SlowCrowd() = default;
  SlowCrowd(const SlowCrowd&) = delete;
  SlowCrowd& operator=(const SlowCrowd&) = delete;
  ~SlowCrowd();

  // One more connection from the loopback address `from`; false when it cannot be made.
  bool Join(const std::string& from, int port);
  // The trickle runs on a thread of its own until StopTrickling (which ends it within 0.1 s)
  // or the hello's bytes run out.
  void StartTrickling();
  void StopTrickling();
  const std::vector<int>& sockets() const { return sockets_; }

 private:
  std::vector<int> sockets_;
  std::atomic<bool> stopping_ = false;
  std::thread trickle_;
};

}  // namespace board
