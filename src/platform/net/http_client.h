// HTTP for the leaderboard client, GET and POST with a body of bytes: a request is started at
// once and answered on the frame loop's thread when the backend's client polls it, once a frame.
// The desktop drives libcurl behind this; the browser puts fetch behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/routine.h"

namespace engine {

class HttpClient;

// What one exchange asks for.
struct HttpCall {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::string body;         // the bytes a POST carries
  std::string contentType;  // the body's type; empty sends none
  double timeoutSeconds = 0;
};

struct HttpResponse {
  bool ok = false;
  long status = 0;    // the HTTP status, 0 when none came back
  std::string body;   // the answer's bytes (also on an HTTP error status)
  std::string error;  // what went wrong, empty on success
};

// One exchange under way or answered, shared by the client that drives it and the request that
// asked for it.
class HttpExchange {
 public:
  bool Ready() const { return done_; }
  const HttpResponse& response() const { return response_; }

 private:
  friend class HttpClient;
  friend class HttpRequest;
  HttpClient* client_ = nullptr;  // null once answered, cancelled, or the client is gone
  std::uint64_t id_ = 0;
  bool done_ = false;
  HttpResponse response_;
};

// The asker's side of one exchange. Move-only; destroying it before the answer cancels the
// exchange and releases everything it held, so a routine that ends with its owner takes its
// request down with it.
class HttpRequest : public WaitSource {
 public:
  HttpRequest() = default;
  HttpRequest(HttpRequest&&) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() override;

  // `co_await request` resumes the routine once the answer (or the failure) is in.
  bool Ready() const override { return !exchange_ || exchange_->Ready(); }
  const HttpResponse& response() const;

 private:
  friend class HttpClient;
  explicit HttpRequest(std::unique_ptr<HttpExchange> exchange) : exchange_(std::move(exchange)) {}
  void Cancel();
  std::unique_ptr<HttpExchange> exchange_;
};

class HttpClient {
 public:
  // A connect time limit every request gets, also one with no limit of its own.
  static constexpr double kConnectSeconds = 30.0;
  // Answers larger than this are refused: no leaderboard answer comes near it.
  static constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  // Exchanges still under way fail with an error text; their requests stay safe to destroy.
  virtual ~HttpClient();

  // Starts a GET; `timeoutSeconds` of 0 means no limit beyond the connect limit.
  HttpRequest Get(const std::string& url, double timeoutSeconds);
  // Starts a POST of `body`'s bytes, sent as `contentType`; the same limits.
  HttpRequest Post(const std::string& url, std::string body, const std::string& contentType,
                   double timeoutSeconds);
  // Drives the transfers without blocking and completes those that finished. Called by the
  // world once a frame, after the tweens.
  virtual void Poll() = 0;
  virtual std::size_t InFlight() const = 0;

 protected:
  // Starts the transfer of `id`; a transfer that cannot start is finished at once.
  virtual void Begin(std::uint64_t id, const HttpCall& call) = 0;
  // Drops the transfer of `id`; it will not be finished.
  virtual void Abort(std::uint64_t id) = 0;
  // Hands the answer to whoever waits on `id`.
  void Finish(std::uint64_t id, HttpResponse response);
  // Fails every exchange still under way; a backend calls it before tearing its transfers down.
  void FailAll(const std::string& error);

 private:
  friend class HttpRequest;
  HttpRequest Start(const HttpCall& call);
  void Forget(HttpExchange& exchange);

  struct Pending {
    std::uint64_t id;
    HttpExchange* exchange;
  };
  std::uint64_t nextId_ = 1;
  std::vector<Pending> pending_;
};

}  // namespace engine
