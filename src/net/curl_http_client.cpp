/*
 * Runs HTTP requests side by side on one curl multi handle, driven by the caller's thread. Start
 * sets up an easy handle and a Transfer that holds the request's buffers, and adds them to the
 * multi handle and to transfers_. Poll moves the transfers on, turns each finished one into an
 * HttpAnswer and hands it over by id. Finished, aborted and abandoned transfers are all released
 * through Remove. Nothing progresses between calls to Poll, so it has to be called regularly.
 */
#include "net/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>

namespace rabbit::net {

namespace {
// curl_global_init once for the process, before the first handle.
void InitCurlOnce() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

// Cuts off fractions: 1.5 gives 1500, while anything below a millisecond gives 0, which curl reads
// as its default rather than as no time at all.
long Milliseconds(double seconds) {
  return static_cast<long>(seconds * 1000.0);
}
}  // namespace

// What curl needs for one request. Curl keeps raw pointers to this object, its error buffer and
// its sent bytes, so it is held by unique_ptr: its address must not change when transfers_ grows.
struct CurlHttpClient::Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string sent;  // a POST's body, which curl reads as it goes
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // With a limit of 100 and 90 bytes held, a chunk of 20 is refused whole and the body stays at
    // 90; an answer of exactly 100 passes. The flag lets Poll tell this from other write errors.
    if (transfer.body.size() + bytes > transfer.limit) {
      transfer.tooLarge = true;
      return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer.body.append(data, bytes);
    return bytes;
  }
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options_(std::move(options)) {
  InitCurlOnce();
  // May be null on failure; Start then returns false, so transfers_ stays empty and Poll returns
  // early.
  multi_ = curl_multi_init();
  // The system's certificate folder, so an extra CA file adds to it instead of replacing it.
  if (CURL* probe = curl_easy_init()) {
    char* path = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &path) == CURLE_OK && path) systemCaPath_ = path;
    curl_easy_cleanup(probe);
  }
  if (systemCaPath_.empty()) systemCaPath_ = "/etc/ssl/certs";
}

// Easy handles must leave the multi handle before it is cleaned up. Each Remove shortens
// transfers_, which ends the loop.
CurlHttpClient::~CurlHttpClient() {
  while (!transfers_.empty()) Remove(*transfers_.back());
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// On false nothing is kept and `done` will not be called for this id. Ids should be unique among
// the transfers under way, since Abort drops only the first match.
bool CurlHttpClient::Start(std::uint64_t id, const CurlCall& call) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->sent = call.body;
  transfer->limit = options_.maxAnswerBytes;
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    return false;
  }
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, call.url.c_str());
  if (call.post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The explicit size lets the body contain zero bytes. Curl does not copy POSTFIELDS, hence the
    // pointer into the Transfer's own copy and not into `call`.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->sent.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->sent.data());
    // The whole body goes at once: no wait for a "100 Continue" the service never sends.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (!call.contentType.empty()) {
      transfer->headers =
          curl_slist_append(transfer->headers, ("Content-Type: " + call.contentType).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // Keeps curl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.extraCaFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, options_.extraCaFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, systemCaPath_.c_str());
  }
  // A redirect is answered as the failure it is for this game's requests, never followed.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options_.connectSeconds));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds);
  if (call.timeoutSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(call.timeoutSeconds));
  }
  // Refuses an answer early when its announced length is too large; Write enforces the limit when
  // no length is announced.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(options_.maxAnswerBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);
    return false;
  }
  transfers_.push_back(std::move(transfer));
  return true;
}

void CurlHttpClient::Abort(std::uint64_t id) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [id](const auto& transfer) { return transfer->id == id; });
  if (it != transfers_.end()) Remove(**it);
}

// The order matters: the handle leaves the multi, then is freed, and only then go the header list
// and the buffers it pointed to. The transfer must be in transfers_, and the reference is dead
// afterwards.
void CurlHttpClient::Remove(Transfer& transfer) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  curl_slist_free_all(transfer.headers);
  transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(),
                                [&](const auto& held) { return held.get() == &transfer; }));
}

void CurlHttpClient::Poll(const Done& done) {
  if (transfers_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    // Copied out now, because the message is no longer valid once Remove takes the handle off the
    // multi.
    const CURLcode result = message->data.result;
    HttpAnswer response;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.status);
    // Tested first, since a chunk refused by Write arrives here as a plain write error.
    if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      response.error =
          "The answer is larger than " + std::to_string(options_.maxAnswerBytes) + " bytes";
    } else if (result != CURLE_OK) {
      response.error = transfer->error[0] ? transfer->error : curl_easy_strerror(result);
    } else if (response.status < 200 || response.status >= 300) {
      response.error = "HTTP status " + std::to_string(response.status);
      if (response.status >= 300 && response.status < 400) {
        response.error += " (a redirect, which is not followed)";
      }
    } else {
      response.ok = true;
    }
    if (!transfer->tooLarge) response.body = std::move(transfer->body);
    // Remove destroys the transfer, so the id is saved first. As `done` runs after the removal, it
    // may call Start or Abort, but it must not destroy the client while this loop runs.
    const std::uint64_t id = transfer->id;
    Remove(*transfer);
    done(id, response);
  }
}

}  // namespace rabbit::net
