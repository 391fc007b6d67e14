// The desktop's HTTP client: libcurl's multi interface, driven once a frame from the world's
// step, with no thread of its own. Certificates are always checked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace engine {

struct CurlHttpOptions {
  // A PEM file of extra certificate authorities (a self-hosted service), trusted beside the
  // system's own; empty for the system's only.
  std::string extraCaFile;
  double connectSeconds = HttpClient::kConnectSeconds;
  std::size_t maxAnswerBytes = HttpClient::kMaxAnswerBytes;
  // Every request, also one with no time limit of its own, fails once it has moved fewer than
  // this many bytes a second for this many seconds: a server that trickles an answer a byte a
  // second would otherwise hold it for ever.
  long lowSpeedBytesPerSecond = 10;
  long lowSpeedSeconds = 30;
};

class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpOptions options = {});
  ~CurlHttpClient() override;

  void Poll() override;
  std::size_t InFlight() const override { return transfers_.size(); }

 private:
  struct Transfer;
  void Begin(std::uint64_t id, const std::string& url, double timeoutSeconds) override;
  void Abort(std::uint64_t id) override;
  void Remove(Transfer& transfer);

  CurlHttpOptions options_;
  void* multi_ = nullptr;  // CURLM, kept out of the header
  std::string systemCaPath_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
