/*
 * Runs an HTTPS server on a free loopback port in its own thread, records each GET or POST it
 * handles, and answers by path. Tests and handlers share the path tables and the record under
 * mutex_. Held and trickling requests both sleep on released_, which is why shutdown must wake
 * them before the thread can be joined.
 */
#include "support/loopback_https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {

LoopbackHttpsServer::LoopbackHttpsServer(const CertificateFiles& certificate)
    : server_(certificate.certificate.c_str(), certificate.privateKey.c_str()) {
  if (!server_.is_valid()) throw std::runtime_error("the loopback server has no certificate");
  const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    Serve(request, response);
  };
  server_.Get(".*", serve);
  server_.Post(".*", serve);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the loopback server found no port");
  // The port is bound before the thread starts, so baseUrl() is right once the constructor
  // returns; the loop below also waits until the server is running.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  {
    // Set under the mutex, so a trickling response can't test stopping_, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Without this a handler waiting on a held path would never return, and join() would hang.
  Release();
  server_.stop();
  thread_.join();
}

void LoopbackHttpsServer::Serve(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  ReceivedRequest record{request.method, request.path,
                         request.target, {},
                         request.body,   request.get_header_value("Content-Type")};
  // A repeated key keeps its last value: "?a=1&a=2" leaves query["a"] as "2".
  for (const auto& [key, value] : request.params) record.query[key] = value;
  // Recorded before the wait, so a test can see that a held request has arrived. The wait gives up
  // the mutex, which lets Received() and Release() run meanwhile.
  received_.push_back(record);
  released_.wait(lock, [&] { return heldPaths_.count(request.path) == 0; });
  if (tricklingPaths_.count(request.path) != 0) {
    // The provider runs after Serve has returned and its lock is gone, so it takes its own.
    response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
      std::unique_lock wait(mutex_);
      // A byte a second, for as long as the client reads and the server runs.
      if (released_.wait_for(wait, std::chrono::seconds(1), [&] { return stopping_; })) {
        return false;
      }
      // Writing to a slow client must not keep the mutex from other requests.
      wait.unlock();
      return sink.is_writable() && sink.write("x", 1);
    });
    return;
  }
  CannedAnswer answer;
  if (auto responder = responders_.find(request.path); responder != responders_.end()) {
    // A responder wins over a canned answer for the same path. It runs with mutex_ held, so it
    // must not call this server's locking methods.
    answer = responder->second(record);
  } else if (auto canned = answers_.find(request.path); canned != answers_.end()) {
    answer = canned->second;
  } else {
    response.status = 404;
    return;
  }
  response.status = answer.status;
  if (!answer.location.empty()) response.set_header("Location", answer.location);
  response.set_content(answer.body, answer.contentType.c_str());
}

std::string LoopbackHttpsServer::baseUrl() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

void LoopbackHttpsServer::Answer(const std::string& path, CannedAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

void LoopbackHttpsServer::Respond(const std::string& path, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_[path] = std::move(responder);
}

void LoopbackHttpsServer::Hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  heldPaths_.insert(path);
}

void LoopbackHttpsServer::Release() {
  {
    std::lock_guard lock(mutex_);
    heldPaths_.clear();
  }
  // Trickling responses wake too, but find stopping_ still false and go on waiting out their
  // second.
  released_.notify_all();
}

void LoopbackHttpsServer::Trickle(const std::string& path) {
  std::lock_guard lock(mutex_);
  tricklingPaths_.insert(path);
}

std::vector<ReceivedRequest> LoopbackHttpsServer::Received() const {
  // Returns a copy, since handlers may append as soon as the lock is gone.
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t LoopbackHttpsServer::ReceivedCount() const {
  std::lock_guard lock(mutex_);
  return received_.size();
}

int RefusingPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 asks the system for a free port, which getsockname reads back. The socket never listens
  // and is closed, so a connection to that port is refused while nobody else takes it.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace testing_support
