#include "http_service.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <optional>

#include "connection_caps.h"
#include "service_log.h"

namespace board {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;
// The TLS stream that gathers an answer's head and body into one TLS record and one write.
using TlsStream = boost::beast::ssl_stream<tcp::socket>;

// A request head is a line and a few headers; nothing the game sends comes near this.
constexpr std::uint32_t kHeadBytes = 8192;

struct HttpShared {
  HttpShared(const BoardSettings& settings, std::vector<HttpRoute> routes, int loopCount)
      : limits(settings.limits),
        routes(std::move(routes)),
        caps(settings.limits.maxConnections, settings.limits.maxConnectionsPerAddress),
        workers(static_cast<size_t>(settings.limits.threads)) {
    largestBody = static_cast<std::uint64_t>(limits.maxBodyBytes);
    for (const HttpRoute& route : this->routes)
      largestBody = std::max(largestBody, route.maxBodyBytes);
    for (int i = 0; i < loopCount; ++i) {
      loops.push_back(std::make_unique<net::io_context>(1));
      guards.push_back(net::make_work_guard(*loops.back()));
    }
  }
  ~HttpShared() {
    // The routes under way finish first; then the connections go with their loops.
    workers.join();
    acceptor.reset();
    retryTimer.reset();
    guards.clear();
    loops.clear();
  }

  LimitSettings limits;
  std::vector<HttpRoute> routes;
  std::uint64_t largestBody = 0;

  // The body a request may carry, by its route.
  std::uint64_t BodyLimit(const http::request<http::string_body>& head) const {
    const std::string_view method(head.method_string().data(), head.method_string().size());
    std::string_view path(head.target().data(), head.target().size());
    path = path.substr(0, path.find('?'));
    for (const HttpRoute& route : routes) {
      if (route.maxBodyBytes > 0 && route.method == method && route.path == path) {
        return route.maxBodyBytes;
      }
    }
    return static_cast<std::uint64_t>(limits.maxBodyBytes);
  }
  std::unique_ptr<ssl::context> tls;  // null: plain HTTP
  ConnectionCaps caps;
  std::vector<std::unique_ptr<net::io_context>> loops;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  std::unique_ptr<tcp::acceptor> acceptor;  // on the first loop
  std::unique_ptr<net::steady_timer> retryTimer;
  size_t nextLoop = 0;
  std::atomic<bool> stopping = false;
  net::thread_pool workers;
};

namespace {

bool IsParseError(const error_code& error) {
  return &error.category() == &http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// One connection, from the handshake to its close: it reads one request at a time and answers
// it before reading the next, so pipelined requests wait in the buffer and are answered in
// the order they came. Everything here runs on the connection's own loop thread.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(HttpShared& shared, tcp::socket socket, std::string peer)
      : shared_(shared),
        stream_(MakeStream(shared, std::move(socket))),
        timer_(stream_.get_executor()),
        peer_(std::move(peer)) {}
  ~Session() { shared_.caps.Release(peer_); }

  void Start() {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      ReadHead();
    } else {
      Arm(shared_.limits.handshakeTimeoutSeconds);
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](const error_code& error) {
                                if (error) return self->Close();
                                self->ReadHead();
                              });
    }
  }

 private:
  static Stream MakeStream(HttpShared& shared, tcp::socket socket) {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      return socket;
    } else {
      return Stream(std::move(socket), *shared.tls);
    }
  }

  tcp::socket& Socket() {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      return stream_;
    } else {
      return stream_.next_layer();
    }
  }

  // One deadline at a time: for the phase that starts now. Setting it costs no system call:
  // the timer wakes at most once a second to look at it, so a busy connection never re-arms
  // a timer per request. When it has passed, the socket's operation is cancelled and its
  // handler sees timedOut_ (a deadline is kept to within a second).
  void Arm(int seconds) {
    timedOut_ = false;
    deadline_ = Clock::now() + std::chrono::seconds(seconds);
    if (!timerWaiting_) Wait();
  }

  void Disarm() { deadline_ = Clock::time_point::max(); }

  void Wait() {
    timerWaiting_ = true;
    timer_.expires_at(std::min(deadline_, Clock::now() + std::chrono::seconds(1)));
    timer_.async_wait([self = this->shared_from_this()](const error_code& error) {
      self->timerWaiting_ = false;
      if (error || self->closed_ || self->deadline_ == Clock::time_point::max()) return;
      if (Clock::now() < self->deadline_) return self->Wait();
      self->timedOut_ = true;
      error_code ignored;
      self->Socket().cancel(ignored);
    });
  }

  // Between keep-alive requests a connection may sit idle this long; the head's own deadline
  // starts with its first byte. A pipelined request is in the buffer already.
  void ReadNext() {
    if (shared_.stopping) return Close();
    if (buffer_.size() > 0) return ReadHead();
    Arm(shared_.limits.idleTimeoutSeconds);
    stream_.async_read_some(buffer_.prepare(2048), [self = this->shared_from_this()](
                                                       const error_code& error, size_t read) {
      self->buffer_.commit(read);
      if (error) return self->Close();
      self->ReadHead();
    });
  }

  void ReadHead() {
    parser_.emplace();
    parser_->header_limit(kHeadBytes);
    // The largest any route takes; once the head names the route, its own limit holds.
    parser_->body_limit(shared_.largestBody);
    Arm(shared_.limits.readTimeoutSeconds);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](const error_code& error, size_t) {
                              self->OnHead(error);
                            });
  }

  void OnHead(const error_code& error) {
    if (timedOut_) return Refuse(408, "the request came too slowly");
    if (error == http::error::header_limit) {
      // A head still without the end of its first line has an over-long target.
      const std::string_view head(static_cast<const char*>(buffer_.data().data()), buffer_.size());
      if (head.find("\r\n") == std::string_view::npos) return Refuse(414, "the target is too long");
      return Refuse(431, "the request head is too large");
    }
    if (error == http::error::body_limit) return Refuse(413, "the request body is too large");
    if (IsParseError(error)) return Refuse(400, "malformed request");
    if (error) return Close();
    const std::uint64_t limit = shared_.BodyLimit(parser_->get());
    if (parser_->content_length().value_or(0) > limit) {
      return Refuse(413, "the request body is too large");
    }
    parser_->body_limit(limit);
    if (parser_->is_done()) return Answer();
    // A client that waits for leave to send its body (curl does, for larger bodies) gets it.
    if (boost::beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
      continueReply_ =
          std::make_unique<http::response<http::empty_body>>(http::status::continue_, 11);
      Arm(shared_.limits.writeTimeoutSeconds);
      return http::async_write(stream_, *continueReply_,
                               [self = this->shared_from_this()](const error_code& failed, size_t) {
                                 if (failed) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    Arm(shared_.limits.bodyTimeoutSeconds);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](const error_code& error, size_t) {
                       if (self->timedOut_) return self->Refuse(408, "the body came too slowly");
                       if (error == http::error::body_limit) {
                         return self->Refuse(413, "the request body is too large");
                       }
                       if (IsParseError(error)) return self->Refuse(400, "malformed request");
                       if (error) return self->Close();
                       self->Answer();
                     });
  }

  void Answer() {
    Disarm();
    auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    const size_t mark = request.target.find('?');
    request.path = request.target.substr(0, mark);
    if (mark != std::string::npos) request.query = request.target.substr(mark + 1);
    for (const auto& field : message) {
      request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = std::move(message.body());
    request.peerAddress = peer_;
    const bool keepAlive = message.keep_alive();

    const HttpRoute* route = nullptr;
    bool pathKnown = false;
    for (const HttpRoute& candidate : shared_.routes) {
      if (candidate.path != request.path) continue;
      pathKnown = true;
      if (candidate.method == request.method) route = &candidate;
    }
    if (!route) {
      return Send(
          pathKnown ? Reply{405, "that method is not served here\n"} : Reply{404, "no such page\n"},
          keepAlive);
    }
    if (!route->mayWait) return Send(route->answer(request), keepAlive);
    net::post(shared_.workers, [self = this->shared_from_this(), route,
                                request = std::move(request), keepAlive]() mutable {
      Reply reply = route->answer(request);
      net::post(self->stream_.get_executor(),
                [self, reply = std::move(reply), keepAlive]() mutable {
                  self->Send(std::move(reply), keepAlive);
                });
    });
  }

  void Refuse(int status, const char* why) { Send({status, std::string(why) + "\n"}, false); }

  void Send(Reply&& reply, bool keepAlive) {
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    for (const auto& [name, value] : reply.headers) response_.set(name, value);
    response_.body() = std::move(reply.body);
    response_.keep_alive(keepAlive && !shared_.stopping);
    response_.prepare_payload();
    Arm(shared_.limits.writeTimeoutSeconds);
    http::async_write(stream_, response_,
                      [self = this->shared_from_this()](const error_code& error, size_t) {
                        if (error || !self->response_.keep_alive()) return self->Close();
                        self->ReadNext();
                      });
  }

  void Close() {
    closed_ = true;
    timer_.cancel();
    error_code ignored;
    Socket().shutdown(tcp::socket::shutdown_both, ignored);
    Socket().close(ignored);
  }

  HttpShared& shared_;
  Stream stream_;
  net::steady_timer timer_;
  Clock::time_point deadline_ = Clock::time_point::max();
  bool timerWaiting_ = false;
  bool timedOut_ = false;
  bool closed_ = false;
  boost::beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::unique_ptr<http::response<http::empty_body>> continueReply_;
  http::response<http::string_body> response_;
  std::string peer_;
};

void Accept(HttpShared& shared);

// A connection over a cap is closed at once: it costs the service nothing more.
void Admit(HttpShared& shared, tcp::socket socket) {
  error_code error;
  const auto peer = socket.remote_endpoint(error);
  if (error) return;
  std::string address = peer.address().to_string();
  if (!shared.caps.Admit(address)) {
    LogLine("connection refused",
            "a connection from " + address + " was refused: the service has as many as it takes");
    socket.close(error);
    return;
  }
  socket.set_option(tcp::no_delay(true), error);
  const auto loop = socket.get_executor();
  if (shared.tls) {
    auto session =
        std::make_shared<Session<TlsStream>>(shared, std::move(socket), std::move(address));
    net::post(loop, [session] { session->Start(); });
  } else {
    auto session =
        std::make_shared<Session<tcp::socket>>(shared, std::move(socket), std::move(address));
    net::post(loop, [session] { session->Start(); });
  }
}

// Each new connection goes to the next loop in turn, so the loops share the players.
void Accept(HttpShared& shared) {
  auto& loop = *shared.loops[shared.nextLoop++ % shared.loops.size()];
  shared.acceptor->async_accept(loop, [&shared](const error_code& error, tcp::socket socket) {
    if (shared.stopping || error == net::error::operation_aborted) return;
    if (!error) {
      Admit(shared, std::move(socket));
      return Accept(shared);
    }
    // Out of sockets (or another passing fault): try again shortly rather than spin.
    LogLine("accept failed", "cannot take a connection: " + error.message());
    shared.retryTimer->expires_after(std::chrono::milliseconds(100));
    shared.retryTimer->async_wait([&shared](const error_code& stopped) {
      if (!stopped) Accept(shared);
    });
  });
}

std::unique_ptr<ssl::context> MakeTls(const BoardSettings& settings, std::string& error) {
  auto tls = std::make_unique<ssl::context>(ssl::context::tls_server);
  error_code failed;
  tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                   failed);
  tls->use_certificate_chain_file(settings.certFile, failed);
  if (!failed) tls->use_private_key_file(settings.keyFile, ssl::context::pem, failed);
  if (failed) {
    error = "cannot serve HTTPS with '" + settings.certFile + "' and '" + settings.keyFile + "'";
    return nullptr;
  }
  // An idle connection keeps no read or write buffers of its own: thousands of them are cheap.
  SSL_CTX_set_mode(tls->native_handle(), SSL_MODE_RELEASE_BUFFERS);
  return tls;
}

}  // namespace

std::unique_ptr<HttpService> HttpService::Create(const BoardSettings& settings,
                                                 std::vector<HttpRoute> routes,
                                                 std::string& error) {
  int loops = settings.limits.ioThreads;
  if (loops == 0) loops = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::unique_ptr<HttpService> service(new HttpService());
  service->shared_ = std::make_unique<HttpShared>(settings, std::move(routes), loops);
  HttpShared& shared = *service->shared_;
  if (!settings.certFile.empty()) {
    shared.tls = MakeTls(settings, error);
    if (!shared.tls) return nullptr;
  }

  error_code failed;
  const auto address = net::ip::make_address(settings.host, failed);
  if (!failed) {
    shared.acceptor = std::make_unique<tcp::acceptor>(*shared.loops[0]);
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    shared.acceptor->open(endpoint.protocol(), failed);
    if (!failed) shared.acceptor->set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed) shared.acceptor->bind(endpoint, failed);
    // The system's full backlog: a burst of players connecting at once waits in the queue.
    if (!failed) shared.acceptor->listen(net::socket_base::max_listen_connections, failed);
  }
  if (failed) {
    error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port) + ": " +
            failed.message();
    return nullptr;
  }
  service->port_ = shared.acceptor->local_endpoint().port();
  shared.retryTimer = std::make_unique<net::steady_timer>(*shared.loops[0]);
  Accept(shared);
  return service;
}

HttpService::~HttpService() {
  Stop();
}

bool HttpService::Run() {
  if (stopRequested_) return true;
  HttpShared& shared = *shared_;
  std::vector<std::thread> others;
  for (size_t i = 1; i < shared.loops.size(); ++i) {
    others.emplace_back([&shared, i] { shared.loops[i]->run(); });
  }
  // Stop may have come while the threads started.
  if (!stopRequested_) shared.loops[0]->run();
  for (auto& loop : shared.loops) loop->stop();
  for (auto& thread : others) thread.join();
  return true;
}

void HttpService::Stop() {
  stopRequested_ = true;
  shared_->stopping = true;
  for (auto& loop : shared_->loops) loop->stop();
}

}  // namespace board
