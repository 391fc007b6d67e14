#pragma once

#include <openssl/ssl.h>

#include <string>
#include <vector>

#include "loopback_callers.h"

namespace board {

// Waits up to seconds for the peer to close; true once it has (bytes it sends first go to
// received, when given).
bool ClosedByPeer(int socket, double seconds, std::string* received = nullptr);

struct Answer {
  int status = 0;
  std::string body;
};

// A TLS connection that checks the service's certificate, for writing requests exactly as
// they go on the wire (pipelined, cut short, …) and reading the answers one by one.
class RawTls {
 public:
  RawTls(int port, const std::string& caFile);
  ~RawTls();
  bool connected() const { return ssl_ != nullptr; }
  bool Send(const std::string& bytes);
  // The next count answers (Content-Length bodies); fewer when the connection ends first.
  std::vector<Answer> Read(size_t count, double seconds = 30);
  // What the service sends until it closes (or the time ends); true when it closed.
  bool ReadUntilClosed(std::string& received, double seconds = 30);

 private:
  int socket_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string buffer_;
};

}  // namespace board
