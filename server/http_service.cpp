#include "http_service.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "connection_caps.h"
#include "service_log.h"

namespace board {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

// A client's socket with the bytes of its hello, read before its TLS state was made, given to
// the TLS library first, as if they were still to come.
class HelloSocket {
 public:
  using executor_type = tcp::socket::executor_type;
  using lowest_layer_type = tcp::socket::lowest_layer_type;

  HelloSocket(tcp::socket socket, std::string hello)
      : socket_(std::move(socket)), hello_(std::move(hello)) {}

  executor_type get_executor() { return socket_.get_executor(); }
  lowest_layer_type& lowest_layer() { return socket_.lowest_layer(); }
  const lowest_layer_type& lowest_layer() const { return socket_.lowest_layer(); }
  tcp::socket& socket() { return socket_; }

  template <typename Buffers, typename Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return net::async_initiate<Token, void(error_code, size_t)>(
        [this](auto handler, const Buffers& into) {
          if (hello_.empty()) return socket_.async_read_some(into, std::move(handler));
          const size_t given = net::buffer_copy(into, net::buffer(hello_));
          hello_.erase(0, given);
          net::post(socket_.get_executor(),
                    boost::beast::bind_front_handler(std::move(handler), error_code(), given));
        },
        token, buffers);
  }

  template <typename Buffers, typename Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return socket_.async_write_some(buffers, std::forward<Token>(token));
  }

 private:
  tcp::socket socket_;
  std::string hello_;
};

// The TLS stream that gathers an answer's head and body into one TLS record and one write.
using TlsStream = boost::beast::ssl_stream<HelloSocket>;

// A request head is a line and a few headers; nothing the game sends comes near this.
constexpr std::uint32_t kHeadBytes = 8192;
// The first byte of a TLS record that carries a handshake message, such as the client's hello.
constexpr unsigned char kHandshakeRecord = 0x16;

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
    listeners.clear();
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
  // One per loop, all on the one listening socket: each loop takes new connections when it is
  // free to, so a crowd connecting at once is taken in by all of them, and a busy loop leaves
  // the next caller to an idle one.
  struct Listener {
    explicit Listener(net::io_context& loop) : acceptor(loop), retry(loop) {}
    tcp::acceptor acceptor;
    net::steady_timer retry;
  };
  std::vector<std::unique_ptr<Listener>> listeners;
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
        socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        peer_(std::move(peer)) {}
  ~Session() { shared_.caps.Release(peer_); }

  void Start() {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      stream_.emplace(std::move(socket_));
      ReadHead();
    } else {
      Arm(shared_.limits.handshakeTimeoutSeconds);
      AwaitHello();
    }
  }

 private:
  // The TLS state (some 80 KB of buffers and the library's own) is made only once the client's
  // first TLS record, its hello, is all there: thousands of connections that only connect, or
  // trickle their hello, cost a socket and a few bytes each, and a crowd arriving at once costs
  // no work until its hellos are whole.
  void AwaitHello() {
    const size_t missing = HelloBytesMissing();
    if (missing == 0) return Handshake();
    // Room for a little at a time: a hello that claims to be long but trickles costs what came.
    const size_t want = std::min<size_t>(missing, 512);
    const size_t had = hello_.size();
    hello_.resize(had + want);
    socket_.async_read_some(
        net::buffer(hello_.data() + had, want),
        [self = this->shared_from_this(), had](const error_code& error, size_t read) {
          self->hello_.resize(had + read);
          if (self->timedOut_) {
            self->Drop("slow handshake", "its TLS hello came too slowly");
            return self->Close();
          }
          if (error || self->closed_) return self->Close();
          self->AwaitHello();
        });
  }

  // How many more bytes the first record needs; 0 once it is whole or is no hello at all, for
  // the TLS library to judge.
  size_t HelloBytesMissing() const {
    constexpr size_t kHead = 5;
    if (hello_.empty()) return kHead;
    if (static_cast<unsigned char>(hello_[0]) != kHandshakeRecord) return 0;
    if (hello_.size() < kHead) return kHead - hello_.size();
    const size_t record = kHead + (static_cast<size_t>(static_cast<unsigned char>(hello_[3])) << 8 |
                                   static_cast<unsigned char>(hello_[4]));
    // Longer than any TLS record may be: the library refuses it without waiting for it all.
    constexpr size_t kLongestRecord = kHead + (1 << 14) + 2048;
    if (record > kLongestRecord) return 0;
    return record > hello_.size() ? record - hello_.size() : 0;
  }

  void Handshake() {
    stream_.emplace(HelloSocket(std::move(socket_), std::move(hello_)), *shared_.tls);
    stream_->async_handshake(ssl::stream_base::server,
                             [self = this->shared_from_this()](const error_code& error) {
                               if (error) {
                                 self->HandshakeFailed(error);
                                 return self->Close();
                               }
                               self->ReadHead();
                             });
  }

  // A client that hangs up is no fault of its own; one that is too slow, or speaks no TLS the
  // service takes (plain HTTP to the HTTPS port, an old version), is what an operator needs to
  // hear of.
  void HandshakeFailed(const error_code& error) {
    if (timedOut_) return Drop("slow handshake", "its TLS handshake came too slowly");
    if (error == net::error::eof || error == ssl::error::stream_truncated) return;
    Drop("failed handshake", "its TLS handshake failed (" + error.message() + ")");
  }

  // One line for a connection ended for its client's fault: the address and the reason, never
  // what it sent (a request's target carries a signed score). One line a connection, and a
  // flood of one kind is summed up by the log.
  void Drop(const char* kind, const std::string& why) {
    LogLine(kind, "dropped a connection from " + peer_ + ": " + why);
  }

  tcp::socket& Socket() {
    if (!stream_) return socket_;
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
      return *stream_;
    } else {
      return stream_->next_layer().socket();
    }
  }

  // One deadline at a time: for the phase that starts now. The timer waits for the earliest
  // deadline it has been given and is set again only when a phase's deadline comes sooner than
  // that: when it wakes to find the deadline moved on, it waits for the new one. So an idle or
  // slow connection wakes once per deadline, not every second, and a busy one rarely touches
  // its timer. When the deadline has passed, the socket's operation is cancelled and its
  // handler sees timedOut_.
  void Arm(int seconds) {
    timedOut_ = false;
    deadline_ = Clock::now() + std::chrono::seconds(seconds);
    if (!timerWaiting_ || deadline_ < timer_.expiry()) Wait();
  }

  void Disarm() { deadline_ = Clock::time_point::max(); }

  void Wait() {
    timerWaiting_ = true;
    // Setting the time ends a wait under way: its handler sees operation_aborted and leaves
    // the timer to this one.
    timer_.expires_at(deadline_);
    timer_.async_wait([self = this->shared_from_this()](const error_code& error) {
      if (error == net::error::operation_aborted) return;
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
    stream_->async_read_some(buffer_.prepare(2048), [self = this->shared_from_this()](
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
    http::async_read_header(*stream_, buffer_, *parser_,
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
      return http::async_write(*stream_, *continueReply_,
                               [self = this->shared_from_this()](const error_code& failed, size_t) {
                                 if (failed) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    Arm(shared_.limits.bodyTimeoutSeconds);
    http::async_read(*stream_, buffer_, *parser_,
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
      net::post(self->timer_.get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
        self->Send(std::move(reply), keepAlive);
      });
    });
  }

  // The answer closes the connection, so a client hears of its fault once, and the log says so
  // once: its address, the status and the reason, never what it sent.
  void Refuse(int status, const char* why) {
    LogLine("refused " + std::to_string(status),
            "refused a request from " + peer_ + " with " + std::to_string(status) + ": " + why);
    Send({status, std::string(why) + "\n"}, false);
  }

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
    http::async_write(*stream_, response_,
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
  tcp::socket socket_;  // until the stream takes it
  std::string hello_;   // what came of the client's hello before the stream was made
  std::optional<Stream> stream_;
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

// A connection over a cap is closed at once: it costs the service nothing more. One taken in
// is served on the loop that accepted it.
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
  if (shared.tls) {
    std::make_shared<Session<TlsStream>>(shared, std::move(socket), std::move(address))->Start();
  } else {
    std::make_shared<Session<tcp::socket>>(shared, std::move(socket), std::move(address))->Start();
  }
}

void Accept(HttpShared& shared, HttpShared::Listener& listener) {
  listener.acceptor.async_accept([&shared, &listener](const error_code& error, tcp::socket socket) {
    if (shared.stopping || error == net::error::operation_aborted) return;
    if (!error) {
      Admit(shared, std::move(socket));
      return Accept(shared, listener);
    }
    // Out of sockets (or another passing fault): try again shortly rather than spin.
    LogLine("accept failed", "cannot take a connection: " + error.message());
    listener.retry.expires_after(std::chrono::milliseconds(100));
    listener.retry.async_wait([&shared, &listener](const error_code& stopped) {
      if (!stopped) Accept(shared, listener);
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
  tcp::acceptor listening(*shared.loops[0]);
  if (!failed) {
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    listening.open(endpoint.protocol(), failed);
    if (!failed) listening.set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed) listening.bind(endpoint, failed);
    // The system's full backlog: a burst of players connecting at once waits in the queue.
    if (!failed) listening.listen(net::socket_base::max_listen_connections, failed);
  }
  if (failed) {
    error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port) + ": " +
            failed.message();
    return nullptr;
  }
  service->port_ = listening.local_endpoint().port();
  // Every loop waits on its own descriptor of the one socket; a loop that finds a connection
  // taken by another waits for the next.
  const tcp protocol = listening.local_endpoint().protocol();
  for (auto& loop : shared.loops) {
    auto listener = std::make_unique<HttpShared::Listener>(*loop);
    const int descriptor = ::fcntl(listening.native_handle(), F_DUPFD_CLOEXEC, 0);
    listener->acceptor.assign(protocol, descriptor, failed);
    if (failed) {
      ::close(descriptor);
      error = "cannot take connections on " + settings.host + ": " + failed.message();
      return nullptr;
    }
    shared.listeners.push_back(std::move(listener));
  }
  for (auto& listener : shared.listeners) Accept(shared, *listener);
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
