/*
 * Answers the requests of the board service, each handler refusing at the first check that fails
 * and otherwise building its reply from the store or the country lookup. A submission passes the
 * address limit, query parsing, signature, message, device limit and run check before the store
 * sees it, so the cheap refusals come first. Leaderboard reads go through an answer cache keyed by
 * board and store version. The handlers are const, yet they share the rate limiters and that
 * cache, which change from call to call.
 */
#include "board_handlers.h"

#include <nlohmann/json.hpp>

#include "http_exchange.h"
#include "query_text.h"
#include "run_submission.h"
#include "score_message.h"
#include "service_log.h"

namespace board {

namespace {

Reply Refuse(int status, const std::string& why) {
  return {status, why + "\n"};
}

constexpr const char* kJsonType = "application/json; charset=utf-8";

Reply Json(const nlohmann::ordered_json& value) {
  // With the replace handler, a player name holding broken UTF-8 goes out with U+FFFD in it; the
  // strict default would throw and cost the whole board its answer.
  return {200, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJsonType};
}

Reply TooSoon(int seconds, const std::string& who) {
  Reply reply = Refuse(429, "too many submissions from " + who + "; try again later");
  reply.headers.emplace_back("Retry-After", std::to_string(seconds));
  return reply;
}

// ASCII only and independent of the locale, which the bit trick in Leaderboard relies on.
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Takes sole ownership of the verifier and the store. Both are used without a null check, so
// neither may be null.
BoardHandlers::BoardHandlers(const BoardSettings& settings,
                             std::unique_ptr<SignatureVerifier> verifier,
                             std::unique_ptr<ScoreStore> store)
    : settings_(settings),
      verifier_(std::move(verifier)),
      store_(std::move(store)),
      country_(settings.country),
      deviceLimits_(settings.limits.deviceSubmitsPerMinute),
      addressLimits_(settings.limits.addressSubmitsPerMinute) {}

Reply BoardHandlers::Submit(const HttpRequest& request) const {
  const auto now = RateLimiter::Clock::now();
  // The address is counted before any work: a flood costs a map lookup each.
  const std::string caller =
      country_.CallerAddress(request.peerAddress, request.Header("X-Forwarded-For"));
  // Take gives 0 when the call is within the limit, and otherwise the seconds to wait, which
  // become the Retry-After header.
  if (const int wait = addressLimits_.Take(caller, now)) {
    LogLine("rate limited", "submissions from " + caller + " are over the address limit");
    return TooSoon(wait, "this address");
  }
  // No value of a submission comes near this: the signature is 512 digits, the message a
  // name and a few short fields.
  const size_t longestValue = 1024 + static_cast<size_t>(settings_.limits.maxNameBytes);
  // With maxNameBytes at 64, for example, a value may be 1024 + 64 = 1088 long.
  const auto values = ParseQuery(request.query, longestValue);
  if (!values) return Refuse(400, "malformed or oversized query");
  const auto message = values->find("m"), signature = values->find("s");
  if (message == values->end() || signature == values->end()) {
    return Refuse(400, "m and s are both needed");
  }
  // Verified before it is parsed, so ReadScoreMessage only meets text that was signed.
  if (!verifier_->Verify(message->second, signature->second)) {
    return Refuse(403, "the signature does not match the message");
  }
  std::string error;
  auto submission = ReadScoreMessage(message->second, settings_.gameId,
                                     static_cast<size_t>(settings_.limits.maxNameBytes), error);
  if (!submission) return Refuse(400, error);
  // Only a signed message counts against its device, so nobody else spends a device's share.
  if (const int wait = deviceLimits_.Take(submission->playerId, now)) {
    LogLine("rate limited",
            "submissions of device " + submission->playerId + " are over the device limit");
    return TooSoon(wait, "this device");
  }

  if (request.method == "POST") {
    // A refusal's status and reason are passed on as they are. CheckRun is given the store too,
    // and its 409 is logged under the same label as a conflict found by the store below.
    RunCheck check = CheckRun(request.body, *submission, settings_, *store_);
    if (check.status != 200) {
      LogLine(check.status == 409 ? "run conflict" : "record refused",
              "a record of device " + submission->playerId + " for score " +
                  std::to_string(submission->score) + " was refused (" +
                  std::to_string(check.status) + "): " + check.why);
      return Refuse(check.status, check.why);
    }
    // Moved into the submission so that the store receives the checked run together with its
    // score. A GET submission reaches the store without this step.
    submission->verified = std::move(check.verified);
  } else if (settings_.requireRecord) {
    return Refuse(403, "this board takes a score only with its run's record (POST)");
  }
  // A passed CheckRun does not settle the matter: the store can still answer kConflict, which
  // gives the same 409. A fault leaves the switch for the 503 below.
  switch (store_->Submit(*submission)) {
    case StoreAnswer::kStored:
      return {200, "ok\n"};
    case StoreAnswer::kConflict:
      LogLine("run conflict", "a record of device " + submission->playerId +
                                  " was refused (409): the device's kept run rules it out");
      return Refuse(409, "the device's kept run rules this record out");
    case StoreAnswer::kFault:
      break;
  }
  return Refuse(503, "the score could not be stored");
}

Reply BoardHandlers::BestRun(const std::string& query) const {
  // A UUID in its usual text form is 36 characters, well within the cap of 64.
  const auto values = ParseQuery(query, 64);
  if (!values) return Refuse(400, "malformed or oversized query");
  const auto game = values->find("i"), player = values->find("p");
  if (game == values->end() || player == values->end()) {
    return Refuse(400, "i and p are both needed");
  }
  if (!IsUuid(player->second)) return Refuse(400, "p is not a player id");
  if (game->second != settings_.gameId) return Refuse(404, "unknown game");
  std::optional<std::string> record;
  // False means the store failed (503); true with an empty record means that nothing is kept for
  // the player (404).
  if (!store_->BestRun(settings_.gameId, player->second, record)) {
    return Refuse(503, "the run could not be read");
  }
  if (!record) return Refuse(404, "no run is kept for that player");
  return {200, std::move(*record), "application/octet-stream"};
}

Reply BoardHandlers::Leaderboard(const std::string& query) const {
  const auto values = ParseQuery(query, 64);
  if (!values) return Refuse(400, "malformed or oversized query");
  const auto game = values->find("i"), region = values->find("r");
  if (game == values->end() || region == values->end())
    return Refuse(400, "i and r are both needed");
  if (game->second != settings_.gameId) return Refuse(404, "unknown game");

  std::string board = region->second;
  if (board != kGlobalBoard) {
    if (board.size() != 2 || !IsLetter(board[0]) || !IsLetter(board[1])) {
      return Refuse(400, "r is \"global\" or a two-letter region");
    }
    // Clearing bit 0x20 turns an ASCII letter into upper case: 'd' (0x64) becomes 'D' (0x44). So
    // "de", "De" and "DE" share one board and one cache entry, and with the letter check there can
    // be at most 26 * 26 + 1 = 677 boards.
    for (char& c : board) c = static_cast<char>(c & ~0x20);
  }
  // The version is taken before the rows: rows newer than their version only cost a read more.
  const auto version = store_->BoardVersion(settings_.gameId, board);
  // Without a version the rows are read from the store and the answer is not kept, as nothing
  // could tell later whether it still stands.
  if (version) {
    if (const auto kept = answers_.Find(board, *version)) return {200, *kept, kJsonType};
  }
  std::vector<BoardRow> rows;
  if (!store_->Top(settings_.gameId, board, kBoardSize, rows)) {
    return Refuse(503, "the board could not be read");
  }
  // The ordered object keeps the rows in the order Top gave them; nlohmann's plain json would sort
  // them by player id.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  for (const BoardRow& row : rows) {
    answer[row.playerId] = {{"name", row.name}, {"region", row.region}, {"score", row.score}};
  }
  Reply reply = Json(answer);
  // The cache gets its own copy of the body, since the reply itself is still to be returned.
  if (version) answers_.Keep(board, *version, std::make_shared<const std::string>(reply.body));
  return reply;
}

Reply BoardHandlers::Country(const std::string& peerAddress,
                             const std::string& forwardedFor) const {
  // nlohmann takes a list of pairs that each start with a string as an object, hence the double
  // braces.
  return Json({{"country", country_.CountryOf(peerAddress, forwardedFor)}});
}

}  // namespace board
