#pragma once

#include <memory>
#include <string>

#include "answer_cache.h"
#include "board_settings.h"
#include "country_lookup.h"
#include "score_store.h"
#include "signature_verifier.h"

namespace board {

struct Reply {
  int status = 200;
  std::string body;
  const char* contentType = "text/plain; charset=utf-8";
};

// What the three requests do, apart from HTTP itself: the server hands each one its raw query
// (or the caller's address) and sends back the reply.
class BoardHandlers {
 public:
  BoardHandlers(const BoardSettings& settings, std::unique_ptr<SignatureVerifier> verifier,
                std::unique_ptr<ScoreStore> store);

  // "/submit?m=M&s=S": 200 once stored; 400 for a malformed request or message, 403 for a
  // signature that does not match the message, 503 when the store failed.
  Reply Submit(const std::string& query) const;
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
};

}  // namespace board
