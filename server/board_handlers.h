#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "answer_cache.h"
#include "board_settings.h"
#include "country_lookup.h"
#include "rate_limiter.h"
#include "score_store.h"
#include "signature_verifier.h"

namespace board {

struct Reply {
  int status = 200;
  std::string body;
  const char* contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers = {};  // beyond the usual ones
};

struct HttpRequest;

// What the requests do, apart from HTTP itself: the server hands each one its raw query (or the
// request) and sends back the reply.
class BoardHandlers {
 public:
  BoardHandlers(const BoardSettings& settings, std::unique_ptr<SignatureVerifier> verifier,
                std::unique_ptr<ScoreStore> store);

  // "/submit?m=M&s=S" with the run's record as the body (POST), or without (GET, only where
  // records are not required): 200 once verified and stored; 400 for a malformed request,
  // message or record, 403 for a signature that does not match the message or a record that
  // does not replay to its score (the first rule broken, and where), 409 for a run the device's
  // kept one rules out, 429 over a rate limit, 503 when the store failed.
  Reply Submit(const HttpRequest& request) const;
  // "/run?i=GAME&p=PLAYER": the record of the player's best global score, 404 when none.
  Reply BestRun(const std::string& query) const;
  // "/leaderboard?i=GAME&r=REGION": the board's top rows as one JSON object, written once per
  // version of the store and given again until a submission moves it.
  Reply Leaderboard(const std::string& query) const;
  // "/country": the caller's country as {"country": "XX"}.
  Reply Country(const std::string& peerAddress, const std::string& forwardedFor) const;

 private:
  BoardSettings settings_;
  std::unique_ptr<SignatureVerifier> verifier_;
  std::unique_ptr<ScoreStore> store_;
  CountryLookup country_;
  mutable AnswerCache answers_;
  mutable RateLimiter deviceLimits_;
  mutable RateLimiter addressLimits_;
};

}  // namespace board
