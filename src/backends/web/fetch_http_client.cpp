/*
 * Passes HTTP calls to the page's fetch functions and collects their answers in Poll. underWay_
 * holds the ids begun and not yet ended; Abort and Poll both take an id out through Forget, so an
 * answer to an aborted call is read and dropped.
 */
#include "backends/web/fetch_http_client.h"

#include <algorithm>
#include <cstdlib>

#include "backends/web/web_online_library.h"

namespace engine::web {

// `text` must come from malloc, since it is freed here once copied; null gives an empty string.
std::string TakePageText(char* text) {
  if (!text) return {};
  std::string copy(text);
  std::free(text);
  return copy;
}

FetchHttpClient::~FetchHttpClient() {
  FailAll("The HTTP client was closed");
  for (std::uint64_t id : underWay_) rr_web_fetch_abort(static_cast<double>(id));
}

void FetchHttpClient::Begin(std::uint64_t id, const HttpCall& call) {
  underWay_.push_back(id);
  rr_web_fetch_begin(
      static_cast<double>(id), call.url.c_str(), call.method == HttpCall::Method::Post ? 1 : 0,
      call.body.data(), static_cast<int>(call.body.size()), call.contentType.c_str(),
      call.timeoutSeconds * 1000.0, kConnectSeconds * 1000.0, static_cast<double>(kMaxAnswerBytes));
}

bool FetchHttpClient::Forget(std::uint64_t id) {
  auto it = std::find(underWay_.begin(), underWay_.end(), id);
  if (it == underWay_.end()) return false;
  underWay_.erase(it);
  return true;
}

void FetchHttpClient::Abort(std::uint64_t id) {
  if (Forget(id)) rr_web_fetch_abort(static_cast<double>(id));
}

void FetchHttpClient::Poll() {
  double id = 0;
  int status = 0;
  char* body = nullptr;
  int bodyLength = 0;
  char* error = nullptr;
  while (rr_web_fetch_take(&id, &status, &body, &bodyLength, &error)) {
    HttpResponse response;
    response.status = status;
    response.body.assign(body, static_cast<std::size_t>(bodyLength));
    std::free(body);
    response.error = TakePageText(error);
    // This depends on the error text alone, so a 404 without one still counts as ok.
    response.ok = response.error.empty();
    const auto exchange = static_cast<std::uint64_t>(id);
    // The id has left underWay_ before Finish runs, so InFlight no longer counts it by then.
    if (Forget(exchange)) Finish(exchange, std::move(response));
  }
}

}  // namespace engine::web
