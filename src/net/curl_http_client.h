// The desktop's HTTP transfers: libcurl's multi interface, moved on once a frame by the poll,
// with no thread of its own. Certificates are always checked. Each transfer carries the id its
// asker gave it; a finished one is handed back by that id.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rabbit::net {

struct CurlHttpOptions {
  // A PEM file of extra certificate authorities (a self-hosted service), trusted beside the
  // system's own; empty for the system's only.
  std::string extraCaFile;
  double connectSeconds = 0;
  std::size_t maxAnswerBytes = 0;
  // Every request, also one with no time limit of its own, fails once it has moved fewer than
  // this many bytes a second for this many seconds: a server that trickles an answer a byte a
  // second would otherwise hold it for ever.
  long lowSpeedBytesPerSecond = 10;
  long lowSpeedSeconds = 30;
};

struct CurlCall {
  bool post = false;  // a POST of `body`; a GET otherwise
  std::string url;
  std::string body;
  std::string contentType;    // empty sends none
  double timeoutSeconds = 0;  // 0: no limit beyond the connect limit
};

struct HttpAnswer {
  bool ok = false;
  long status = 0;    // the HTTP status, 0 when none came back
  std::string body;   // the answer's text (also on an HTTP error status)
  std::string error;  // what went wrong, empty on success
};

class CurlHttpClient {
 public:
  using Done = std::function<void(std::uint64_t id, const HttpAnswer& answer)>;

  explicit CurlHttpClient(CurlHttpOptions options);
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  // Transfers still under way are dropped unanswered.
  ~CurlHttpClient();

  // Starts `call` as `id`. False when the transfer could not start.
  bool Start(std::uint64_t id, const CurlCall& call);
  // Drops the transfer of `id`; it will not be answered.
  void Abort(std::uint64_t id);
  // Moves the transfers on without blocking and hands each finished one to `done`.
  void Poll(const Done& done);
  std::size_t InFlight() const { return transfers_.size(); }

 private:
  struct Transfer;
  void Remove(Transfer& transfer);

  CurlHttpOptions options_;
  void* multi_ = nullptr;  // CURLM, kept out of the header
  std::string systemCaPath_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace rabbit::net
