/*
 * Talks to the service over sockets worked by hand, so that a test decides which bytes go out and
 * when reading stops. The RawTls constructor connects and shakes hands; if either fails, ssl_
 * stays null and Send, Read and ReadUntilClosed report failure or give nothing at once. Both
 * readers turn their seconds into one deadline for the whole call, not one per read. Bytes that
 * Read took in beyond its last answer wait in buffer_ for the next call of either.
 */
#include "raw_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace board {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as no limit; with 0 it still reports what is
// already there.
int MillisecondsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

}  // namespace

bool ClosedByPeer(int socket, double seconds, std::string* received) {
  const auto end = After(seconds);
  char bytes[4096];
  for (;;) {
    pollfd waiting{socket, POLLIN, 0};
    if (::poll(&waiting, 1, MillisecondsLeft(end)) != 1) return false;
    const ssize_t got = ::recv(socket, bytes, sizeof bytes, 0);
    if (got <= 0) return true;
    if (received) received->append(bytes, static_cast<size_t>(got));
  }
}

RawTls::RawTls(int port, const std::string& caFile) {
  socket_ = ConnectFrom("127.0.0.1", port);
  context_ = SSL_CTX_new(TLS_client_method());
  if (socket_ < 0 || !context_ ||
      SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr) != 1) {
    return;
  }
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  SSL* ssl = SSL_new(context_);
  SSL_set_fd(ssl, socket_);
  // The certificate must chain to caFile and also be for this address, or SSL_connect fails.
  SSL_set1_host(ssl, "127.0.0.1");
  if (SSL_connect(ssl) == 1) {
    ssl_ = ssl;
  } else {
    SSL_free(ssl);
  }
}

RawTls::~RawTls() {
  SSL_free(ssl_);
  SSL_CTX_free(context_);
  if (socket_ >= 0) ::close(socket_);
}

bool RawTls::Send(const std::string& bytes) {
  return ssl_ && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) ==
                     static_cast<int>(bytes.size());
}

bool RawTls::ReadUntilClosed(std::string& received, double seconds) {
  const auto end = After(seconds);
  received = std::move(buffer_);
  buffer_.clear();
  char bytes[4096];
  while (ssl_) {
    // poll sees only the socket, not bytes OpenSSL has already decrypted, so waiting while some
    // are pending could time out with data at hand.
    if (SSL_pending(ssl_) == 0) {
      pollfd waiting{socket_, POLLIN, 0};
      if (::poll(&waiting, 1, MillisecondsLeft(end)) != 1) return false;
    }
    const int got = SSL_read(ssl_, bytes, sizeof bytes);
    if (got <= 0) return true;
    received.append(bytes, static_cast<size_t>(got));
  }
  return false;
}

std::vector<Answer> RawTls::Read(size_t count, double seconds) {
  const auto end = After(seconds);
  std::vector<Answer> answers;
  char bytes[4096];
  while (ssl_ && answers.size() < count) {
    // One whole answer in the buffer: its head, then as many bytes as it says.
    const size_t headEnd = buffer_.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const std::string head = buffer_.substr(0, headEnd);
      const size_t length = head.find("Content-Length: ");
      const size_t bodyBytes =
          length == std::string::npos ? 0 : std::strtoul(head.c_str() + length + 16, nullptr, 10);
      if (buffer_.size() >= headEnd + 4 + bodyBytes) {
        // The status follows the nine characters of "HTTP/1.1 ", as the length above follows the
        // sixteen of its header name.
        answers.push_back({std::atoi(head.c_str() + 9), buffer_.substr(headEnd + 4, bodyBytes)});
        // Only this answer is removed; a pipelined one behind it stays for the next round.
        buffer_.erase(0, headEnd + 4 + bodyBytes);
        continue;
      }
    }
    if (SSL_pending(ssl_) == 0) {
      pollfd waiting{socket_, POLLIN, 0};
      if (::poll(&waiting, 1, MillisecondsLeft(end)) != 1) break;
    }
    const int got = SSL_read(ssl_, bytes, sizeof bytes);
    if (got <= 0) break;
    buffer_.append(bytes, static_cast<size_t>(got));
  }
  return answers;
}

}  // namespace board
