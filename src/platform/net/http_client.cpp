/*
 * Ties each request to its exchange through a list of pending ids. Start lists an exchange and
 * hands its id to the backend; Finish, FailAll or a cancel takes it off the list again. Each of
 * these also clears the exchange's client pointer, so a request destroyed later does not call back
 * into the client.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
const HttpResponse& NoRequest() {
  static const HttpResponse none{false, 0, {}, "No request was made"};
  return none;
}
}  // namespace

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  if (this != &other) {
    // The exchange held so far is cancelled first; a plain move would delete it while its pending
    // entry still pointed at it.
    Cancel();
    exchange_ = std::move(other.exchange_);
  }
  return *this;
}

HttpRequest::~HttpRequest() {
  Cancel();
}

const HttpResponse& HttpRequest::response() const {
  return exchange_ ? exchange_->response() : NoRequest();
}

void HttpRequest::Cancel() {
  if (exchange_ && exchange_->client_) exchange_->client_->Forget(*exchange_);
  exchange_.reset();
}

HttpClient::~HttpClient() {
  FailAll("The HTTP client was closed");
}

HttpRequest HttpClient::Get(const std::string& url, double timeoutSeconds) {
  return Start({HttpCall::Method::Get, url, {}, {}, timeoutSeconds});
}

HttpRequest HttpClient::Post(const std::string& url, std::string body,
                             const std::string& contentType, double timeoutSeconds) {
  return Start({HttpCall::Method::Post, url, std::move(body), contentType, timeoutSeconds});
}

HttpRequest HttpClient::Start(const HttpCall& call) {
  auto exchange = std::make_unique<HttpExchange>();
  exchange->client_ = this;
  exchange->id_ = nextId_++;
  // Listed before Begin, because a transfer that cannot start calls Finish from within it, and an
  // unlisted id would be ignored.
  pending_.push_back({exchange->id_, exchange.get()});
  HttpRequest request(std::move(exchange));
  Begin(request.exchange_->id_, call);
  return request;
}

void HttpClient::Finish(std::uint64_t id, HttpResponse response) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [id](const Pending& pending) { return pending.id == id; });
  // A cancelled or already answered id is no longer listed: its late answer is dropped.
  if (it == pending_.end()) return;
  HttpExchange& exchange = *it->exchange;
  pending_.erase(it);
  exchange.client_ = nullptr;
  exchange.response_ = std::move(response);
  exchange.done_ = true;
}

// Calls no Abort, unlike Forget: the destructor runs this when the derived backend is already
// gone.
void HttpClient::FailAll(const std::string& error) {
  std::vector<Pending> pending;
  pending.swap(pending_);
  for (const Pending& entry : pending) {
    entry.exchange->client_ = nullptr;
    entry.exchange->response_ = {false, 0, {}, error};
    entry.exchange->done_ = true;
  }
}

void HttpClient::Forget(HttpExchange& exchange) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const Pending& pending) { return pending.exchange == &exchange; });
  if (it == pending_.end()) return;
  pending_.erase(it);
  exchange.client_ = nullptr;
  Abort(exchange.id_);
}

}  // namespace engine
