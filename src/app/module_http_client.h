// The engine's HTTP client over the online module's libcurl transfers: requests keep the ids
// the engine gives them, and the module's poll hands each answer back on the frame loop's
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "net/online_module_api.h"
#include "platform/net/http_client.h"

namespace rabbit {

struct ModuleHttpOptions {
  // A PEM file of extra certificate authorities (a self-hosted service), trusted beside the
  // system's own; empty for the system's only.
  std::string extraCaFile;
  double connectSeconds = engine::HttpClient::kConnectSeconds;
  std::size_t maxAnswerBytes = engine::HttpClient::kMaxAnswerBytes;
  // Every request, also one with no time limit of its own, fails once it has moved fewer than
  // this many bytes a second for this many seconds: a server that trickles an answer a byte a
  // second would otherwise hold it for ever.
  long lowSpeedBytesPerSecond = 10;
  long lowSpeedSeconds = 30;
};

class ModuleHttpClient : public engine::HttpClient {
 public:
  explicit ModuleHttpClient(const RrOnlineModule& module, const ModuleHttpOptions& options = {});
  ~ModuleHttpClient() override;

  void Poll() override;
  std::size_t InFlight() const override;

 private:
  void Begin(std::uint64_t id, const engine::HttpCall& call) override;
  void Abort(std::uint64_t id) override;
  static void Answered(void* self, const RrHttpAnswer* answer);

  const RrOnlineModule& module_;
  RrHttp* http_;
};

}  // namespace rabbit
