/*
 * Turns raw queries into replies without touching HTTP. A submission goes through query parsing,
 * the signature check, message reading and the store in that order, and the first step to fail
 * decides the status. A leaderboard request asks the store for the board's version first, and for
 * its rows only when the cache holds no answer at that version. The methods are const and share
 * the cache, which does its own locking.
 */
#include "board_handlers.h"

#include <nlohmann/json.hpp>

#include "query_text.h"
#include "score_message.h"

namespace board {

namespace {

Reply Refuse(int status, const std::string& why) {
  return {status, why + "\n"};
}

// Reply holds only the pointer, so a content type must be a string that outlives it, as a literal
// does.
constexpr const char* kJsonType = "application/json; charset=utf-8";

// Bytes that are not UTF-8 come out as U+FFFD; with the default handler dump would throw on them.
Reply Json(const nlohmann::ordered_json& value) {
  return {200, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJsonType};
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

BoardHandlers::BoardHandlers(const BoardSettings& settings,
                             std::unique_ptr<SignatureVerifier> verifier,
                             std::unique_ptr<ScoreStore> store)
    : settings_(settings),
      verifier_(std::move(verifier)),
      store_(std::move(store)),
      country_(settings.country) {}

Reply BoardHandlers::Submit(const std::string& query) const {
  // No value of a submission comes near this: the signature is 512 digits, the message a
  // name and a few short fields.
  const size_t longestValue = 1024 + static_cast<size_t>(settings_.limits.maxNameBytes);
  const auto values = ParseQuery(query, longestValue);
  if (!values) return Refuse(400, "malformed or oversized query");
  const auto message = values->find("m"), signature = values->find("s");
  if (message == values->end() || signature == values->end()) {
    return Refuse(400, "m and s are both needed");
  }
  // Checked before the message is read, so ReadScoreMessage only gets text whose signature
  // matched.
  if (!verifier_->Verify(message->second, signature->second)) {
    return Refuse(403, "the signature does not match the message");
  }
  std::string error;
  const auto submission = ReadScoreMessage(
      message->second, settings_.gameId, static_cast<size_t>(settings_.limits.maxNameBytes), error);
  if (!submission) return Refuse(400, error);
  if (!store_->Submit(*submission)) return Refuse(503, "the score could not be stored");
  return {200, "ok\n"};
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
    // Clearing bit 0x20 upper-cases an ASCII letter ('u' 0x75 becomes 'U' 0x55), so "us" and "US"
    // share one cache entry. This holds only for letters, hence the check above.
    for (char& c : board) c = static_cast<char>(c & ~0x20);
  }
  // The version is taken before the rows: rows newer than their version only cost a read more.
  const auto version = store_->BoardVersion(settings_.gameId, board);
  // Without a version the cache is passed over, here and at the end, but the rows are still read.
  if (version) {
    if (const auto kept = answers_.Find(board, *version)) return {200, *kept, kJsonType};
  }
  std::vector<BoardRow> rows;
  if (!store_->Top(settings_.gameId, board, kBoardSize, rows)) {
    return Refuse(503, "the board could not be read");
  }
  // ordered_json keeps the rows in the order the store gave them; plain json would sort them by
  // player id.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  for (const BoardRow& row : rows) {
    answer[row.playerId] = {{"name", row.name}, {"region", row.region}, {"score", row.score}};
  }
  Reply reply = Json(answer);
  if (version) answers_.Keep(board, *version, std::make_shared<const std::string>(reply.body));
  return reply;
}

Reply BoardHandlers::Country(const std::string& peerAddress,
                             const std::string& forwardedFor) const {
  return Json({{"country", country_.CountryOf(peerAddress, forwardedFor)}});
}

}  // namespace board
