/*
 * Makes loopback connections that stand in for different callers of a service: an HTTPS client
 * that checks certificates, plain TCP sockets bound to a chosen source address, and a crowd of
 * such sockets. The crowd owns its sockets, and one thread of its own sends on them until an
 * atomic flag stops it.
 */
#include "loopback_callers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace board {

std::unique_ptr<httplib::SSLClient> CheckingClient(int port, const std::string& caFile) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  client->set_ca_cert_path(caFile.c_str());
  client->enable_server_certificate_verification(true);
  return client;
}

int ConnectFrom(const std::string& from, int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in service{};
  service.sin_family = AF_INET;
  service.sin_port = htons(static_cast<uint16_t>(port));
  service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The local port is left 0, so the system picks a free one while the source address stays as
  // asked.
  if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(socket, reinterpret_cast<sockaddr*>(&service), sizeof service) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

SlowCrowd::~SlowCrowd() {
  // The thread must be gone before the sockets close, or it would send on closed descriptors,
  // whose numbers may by then belong to something else.
  StopTrickling();
  for (const int socket : sockets_) ::close(socket);
}

bool SlowCrowd::Join(const std::string& from, int port) {
  const int socket = ConnectFrom(from, port);
  if (socket < 0) return false;
  sockets_.push_back(socket);
  return true;
}

void SlowCrowd::StartTrickling() {
  stopping_ = false;
  // The thread reads sockets_ without a lock, so Join belongs before this call. A second start
  // needs StopTrickling first: assigning to a std::thread that is still joinable ends the program.
  trickle_ = std::thread([this] {
    // A TLS record header that promises a 512-byte hello, and the hello's first bytes.
    const char hello[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03";
    for (size_t at = 0; !stopping_ && hello[at]; ++at) {
      for (size_t i = 0; i < sockets_.size(); i += 2) {
        ::send(sockets_[i], hello + at, 1, MSG_NOSIGNAL);
      }
      for (int wait = 0; wait < 20 && !stopping_; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  });
}

void SlowCrowd::StopTrickling() {
  stopping_ = true;
  if (trickle_.joinable()) trickle_.join();
}

}  // namespace board
