/*
 * The constructor opens a listening socket and a wake pipe, then starts a thread that waits on
 * both with poll. A byte in the pipe ends that thread. The destructor joins it before closing any
 * descriptor, because until then the thread still polls them and adds to held_ without a lock.
 */
#include "support/silent_loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

SilentLoopbackServer::SilentLoopbackServer() {
  listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so bind takes a free one and getsockname below reads back which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listening_, 16) != 0 ||
      ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    if (listening_ >= 0) ::close(listening_);
    throw std::runtime_error("the silent server found no port");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

SilentLoopbackServer::~SilentLoopbackServer() {
  const char stop = 1;
  (void)!::write(wake_[1], &stop, 1);
  thread_.join();
  for (int fd : held_) ::close(fd);
  ::close(listening_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string SilentLoopbackServer::baseUrl() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

void SilentLoopbackServer::Serve() {
  for (;;) {
    pollfd watched[2] = {{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) continue;
    // The pipe is looked at before the listening socket, so a stop wins over connections still
    // waiting to be accepted.
    if (watched[1].revents != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    held_.push_back(connection);
    ++accepted_;
  }
}

}  // namespace testing_support
