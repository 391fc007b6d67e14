/*
 * Puts the handlers behind an HTTP or HTTPS server and controls its life. Create does everything
 * that can fail early and leaves the port bound, so the port is known before Run or Start begins
 * to serve. Each route passes its raw query or caller address to the handlers and moves the reply
 * into the response. Run, Start and Stop may meet on different threads and settle their order
 * through three atomic flags.
 */
#include "board_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include "redis_store.h"
#include "sqlite_store.h"

namespace board {

namespace {

// Works on the raw target, so escapes are still undecoded: "/leaderboard?i=a&r=us" gives
// "i=a&r=us", and a target without '?' gives an empty query.
std::string QueryOf(const httplib::Request& request) {
  const size_t mark = request.target.find('?');
  return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// cpp-httplib listens with a backlog of 5: a burst of players connecting at once would wait out
// SYN retries of a second each. Once bound, the socket gets the system's full backlog.
template <typename Http>
class WideBacklogServer final : public Http {
 public:
  using Http::Http;
  int Bind(const std::string& host, int port) {
    // Port 0 lets the system choose, and the chosen port is returned; -1 means failure.
    const int bound =
        port == 0 ? this->bind_to_any_port(host) : (this->bind_to_port(host, port) ? port : -1);
    if (bound > 0 && ::listen(this->svr_sock_, SOMAXCONN) != 0) return -1;
    return bound;
  }
};

// The cast holds only when Http is the type Create built the server with; both places choose it by
// whether certFile is empty.
template <typename Http>
int Bind(httplib::Server& http, const std::string& host, int port) {
  return static_cast<WideBacklogServer<Http>&>(http).Bind(host, port);
}

// The reply's text moves into the response rather than being copied.
void Send(Reply&& reply, httplib::Response& response) {
  response.status = reply.status;
  response.body = std::move(reply.body);
  response.set_header("Content-Type", reply.contentType);
}

}  // namespace

std::unique_ptr<ScoreStore> OpenStore(const BoardSettings& settings, std::string& error) {
  if (settings.store == "redis") return RedisStore::Open(settings.redis, error);
  return SqliteStore::Open(settings.sqlite, error);
}

std::unique_ptr<BoardServer> BoardServer::Create(const BoardSettings& settings,
                                                 std::string& error) {
  auto verifier = SignatureVerifier::FromPemFile(settings.publicKeyFile, error);
  if (!verifier) return nullptr;
  auto store = OpenStore(settings, error);
  if (!store) return nullptr;

  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<BoardServer> server(new BoardServer());
  server->settings_ = settings;
  server->handlers_ =
      std::make_unique<BoardHandlers>(settings, std::move(verifier), std::move(store));
  if (settings.certFile.empty()) {
    server->http_ = std::make_unique<WideBacklogServer<httplib::Server>>();
  } else {
    auto https = std::make_unique<WideBacklogServer<httplib::SSLServer>>(settings.certFile.c_str(),
                                                                         settings.keyFile.c_str());
    if (!https->is_valid()) {
      error = "cannot serve HTTPS with '" + settings.certFile + "' and '" + settings.keyFile + "'";
      return nullptr;
    }
    server->http_ = std::move(https);
  }

  httplib::Server& http = *server->http_;
  // Copied by value because the queue is made when serving starts, after Create has returned and
  // settings may be gone. The server owns the pool it gets.
  const int threads = settings.limits.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_read_timeout(settings.limits.readTimeoutSeconds, 0);
  http.set_write_timeout(settings.limits.readTimeoutSeconds, 0);
  http.set_payload_max_length(static_cast<size_t>(settings.limits.maxBodyBytes));
  http.set_keep_alive_max_count(1000);
  http.set_keep_alive_timeout(settings.limits.readTimeoutSeconds);
  http.set_tcp_nodelay(true);

  // The routes keep this bare pointer. It stays valid because handlers_ is declared before http_
  // and so is destroyed after it.
  BoardHandlers* handlers = server->handlers_.get();
  http.Get("/submit", [handlers](const httplib::Request& request, httplib::Response& response) {
    Send(handlers->Submit(QueryOf(request)), response);
  });
  http.Get("/leaderboard",
           [handlers](const httplib::Request& request, httplib::Response& response) {
             Send(handlers->Leaderboard(QueryOf(request)), response);
           });
  http.Get("/country", [handlers](const httplib::Request& request, httplib::Response& response) {
    Send(handlers->Country(request.remote_addr, request.get_header_value("X-Forwarded-For")),
         response);
  });

  server->port_ = settings.certFile.empty()
                      ? Bind<httplib::Server>(http, settings.host, settings.port)
                      : Bind<httplib::SSLServer>(http, settings.host, settings.port);
  if (server->port_ <= 0) {
    error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port);
    return nullptr;
  }
  return server;
}

BoardServer::~BoardServer() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

std::string BoardServer::baseUrl() const {
  // An IPv6 address needs brackets to keep its colons apart from the port: "::1" with port 8080
  // gives "[::1]:8080".
  const std::string host =
      settings_.host.find(':') == std::string::npos ? settings_.host : "[" + settings_.host + "]";
  return (settings_.certFile.empty() ? "http://" : "https://") + host + ":" + std::to_string(port_);
}

bool BoardServer::Run() {
  // Run sets runStarted_ and then reads stopRequested_, while Stop writes and reads them the other
  // way round. At least one side therefore sees the other, and no stop is lost; swapping either
  // pair would break this.
  runStarted_ = true;
  if (stopRequested_) {
    runEnded_ = true;
    return true;
  }
  const bool served = http_->listen_after_bind();
  runEnded_ = true;
  return served;
}

void BoardServer::Start() {
  thread_ = std::thread([this] { Run(); });
  // runEnded_ ends the wait when serving fails or a stop came first, as is_running would then
  // never turn true.
  while (!http_->is_running() && !runEnded_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BoardServer::Stop() {
  stopRequested_ = true;
  // Also the way out for a server that Create gave up on, whose http_ may still be null.
  if (!runStarted_) return;
  // The library's stop does nothing before the server is running, so wait until it runs or has
  // ended.
  while (!http_->is_running() && !runEnded_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_->stop();
}

}  // namespace board
