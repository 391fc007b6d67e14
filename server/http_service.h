#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board_settings.h"
#include "http_exchange.h"

namespace board {

struct HttpShared;

// The service's HTTP(S) on event-driven I/O: a connection costs a socket and some memory, not a
// thread, so thousands of slow or idle players cannot crowd out the others. A few threads each
// run an event loop over their share of the connections; routes that may wait run on a pool of
// worker threads. Deadlines cover the TLS handshake, the request head, the body, the wait
// between keep-alive requests and the writing of an answer; pipelined requests are answered in
// order; connections are capped in all and per client address.
class HttpService {
 public:
  // Binds host:port (0: a free port); gives nothing, with a reason in error, when the
  // certificate or the port cannot be used. Empty certFile: plain HTTP.
  static std::unique_ptr<HttpService> Create(const BoardSettings& settings,
                                             std::vector<HttpRoute> routes, std::string& error);
  ~HttpService();

  int port() const { return port_; }
  // Serves on this thread (and the service's own) until Stop; false on a fault.
  bool Run();
  // Ends Run, or keeps a Run still to come from serving; safe from any thread.
  void Stop();

 private:
  HttpService() = default;

  std::unique_ptr<HttpShared> shared_;
  int port_ = 0;
  std::atomic<bool> stopRequested_ = false;
};

}  // namespace board
