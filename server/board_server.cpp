#include "board_server.h"

#include <chrono>

#include "http_service.h"
#include "redis_store.h"
#include "rules/run_record.h"
#include "sqlite_store.h"

namespace board {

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

  std::unique_ptr<BoardServer> server(new BoardServer());
  server->settings_ = settings;
  server->handlers_ =
      std::make_unique<BoardHandlers>(settings, std::move(verifier), std::move(store));
  const BoardHandlers* handlers = server->handlers_.get();
  // A submission waits for its commit (or for Redis); a board read waits only with Redis, since
  // SQLite's answer comes from the answer cache or a local read. The country is in memory.
  const bool readsWait = settings.store == "redis";
  const auto submit = [handlers](const HttpRequest& request) { return handlers->Submit(request); };
  std::vector<HttpRoute> routes = {
      {"GET", "/submit", true, submit},
      // A body of one byte past the cap still reaches the record's reader, which says why.
      {"POST", "/submit", true, submit, rabbit::rules::kRunRecordCap + 1},
      // A best run's record may be a large read from the store's file, never from a cache.
      {"GET", "/run", true,
       [handlers](const HttpRequest& request) { return handlers->BestRun(request.query); }},
      {"GET", "/leaderboard", readsWait,
       [handlers](const HttpRequest& request) { return handlers->Leaderboard(request.query); }},
      {"GET", "/country", false,
       [handlers](const HttpRequest& request) {
         return handlers->Country(request.peerAddress, request.Header("X-Forwarded-For"));
       }},
  };
  server->http_ = HttpService::Create(settings, std::move(routes), error);
  if (!server->http_) return nullptr;
  return server;
}

BoardServer::~BoardServer() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

int BoardServer::port() const {
  return http_->port();
}

std::string BoardServer::baseUrl() const {
  const std::string host =
      settings_.host.find(':') == std::string::npos ? settings_.host : "[" + settings_.host + "]";
  return (settings_.certFile.empty() ? "http://" : "https://") + host + ":" +
         std::to_string(port());
}

bool BoardServer::Run() {
  return http_->Run();
}

// The socket listens from Create on, so requests are taken as soon as the thread runs.
void BoardServer::Start() {
  thread_ = std::thread([this] { Run(); });
}

void BoardServer::Stop() {
  http_->Stop();
}

}  // namespace board
