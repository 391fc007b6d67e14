// The browser's HTTP client: each GET or POST is a fetch with its time limit through an
// AbortController and its answer capped at HttpClient::kMaxAnswerBytes. Answers wait in the page
// until the frame's poll hands them over, so routines resume on the frame as on the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace engine::web {

class FetchHttpClient : public HttpClient {
 public:
  FetchHttpClient() = default;
  ~FetchHttpClient() override;

  void Poll() override;
  std::size_t InFlight() const override { return underWay_.size(); }

 private:
  void Begin(std::uint64_t id, const HttpCall& call) override;
  void Abort(std::uint64_t id) override;
  bool Forget(std::uint64_t id);

  std::vector<std::uint64_t> underWay_;
};

}  // namespace engine::web
