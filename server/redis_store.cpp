#include "redis_store.h"

#include <hiredis.h>

#include <cstdlib>

#include "service_log.h"

namespace board {

namespace {

// KEYS: global board, region board, names, regions, version. ARGV: score, player id, name,
// region. The game's one version moves with every submission, in the same script, so no process
// sees the new rows at the old version. One for all boards: a new name shows on every board the
// player is on, not only on the two submitted to.
constexpr const char* kSubmitScript =
    "local rose = redis.call('ZADD', KEYS[1], 'GT', 'CH', ARGV[1], ARGV[2])\n"
    "redis.call('ZADD', KEYS[2], 'GT', ARGV[1], ARGV[2])\n"
    "redis.call('HSET', KEYS[3], ARGV[2], ARGV[3])\n"
    "if rose == 1 then redis.call('HSET', KEYS[4], ARGV[2], ARGV[4]) end\n"
    "redis.call('INCR', KEYS[5])\n"
    "return rose\n";

// KEYS: board, names, regions. ARGV: how many. One round trip gives the ranked ids with their
// scores, names and regions.
constexpr const char* kTopScript =
    "local ranked = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')\n"
    "if #ranked == 0 then return {ranked, {}, {}} end\n"
    "local ids = {}\n"
    "for i = 1, #ranked, 2 do ids[#ids + 1] = ranked[i] end\n"
    "return {ranked, redis.call('HMGET', KEYS[2], unpack(ids)),\n"
    "        redis.call('HMGET', KEYS[3], unpack(ids))}\n";

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string ReplyText(const redisReply* reply) {
  return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len)
                                                    : std::string();
}

}  // namespace

// One connection to Redis; it reconnects on its next use after a fault.
class RedisConnection {
 public:
  explicit RedisConnection(const RedisSettings& settings) : settings_(settings) {}
  ~RedisConnection() { redisFree(context_); }

  bool Connect(std::string& error) {
    redisFree(context_);
    const timeval timeout{2, 0};
    context_ = redisConnectWithTimeout(settings_.host.c_str(), settings_.port, timeout);
    if (!context_ || context_->err) {
      error = "cannot reach Redis at " + settings_.host + ":" + std::to_string(settings_.port) +
              (context_ ? std::string(": ") + context_->errstr : std::string());
      redisFree(context_);
      context_ = nullptr;
      return false;
    }
    redisSetTimeout(context_, timeout);
    return true;
  }

  // Sends the commands in one round trip and gives their replies; empty on a fault.
  std::vector<Reply> Pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::string error;
    if (!context_ && !Connect(error)) {
      LogLine("redis unreachable", error);
      return {};
    }
    for (const auto& command : commands) {
      std::vector<const char*> argv;
      std::vector<size_t> lengths;
      for (const std::string& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
      }
      redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    std::vector<Reply> replies;
    for (size_t i = 0; i < commands.size(); ++i) {
      void* reply = nullptr;
      if (redisGetReply(context_, &reply) != REDIS_OK) {
        LogLine("redis fault", std::string("Redis: ") + context_->errstr);
        redisFree(context_);
        context_ = nullptr;
        return {};
      }
      replies.emplace_back(static_cast<redisReply*>(reply));
    }
    return replies;
  }

 private:
  RedisSettings settings_;
  redisContext* context_ = nullptr;
};

std::unique_ptr<RedisStore> RedisStore::Open(const RedisSettings& settings, std::string& error) {
  std::unique_ptr<RedisStore> store(new RedisStore(settings));
  for (int i = 0; i < settings.connections; ++i) {
    auto connection = std::make_unique<RedisConnection>(settings);
    if (!connection->Connect(error)) return nullptr;
    store->connections_.Add(std::move(connection));
  }
  return store;
}

RedisStore::RedisStore(const RedisSettings& settings) : settings_(settings) {}

RedisStore::~RedisStore() = default;

std::string RedisStore::BoardKey(const std::string& gameId, const std::string& board) const {
  return settings_.keyPrefix + ":{" + gameId + "}:board:" + board;
}

std::string RedisStore::PlayersKey(const std::string& gameId, const char* field) const {
  return settings_.keyPrefix + ":{" + gameId + "}:" + field;
}

bool RedisStore::Submit(const Submission& submission) {
  auto connection = connections_.Borrow();
  const auto replies = connection->Pipeline(
      {{"EVAL", kSubmitScript, "5", BoardKey(submission.gameId, kGlobalBoard),
        BoardKey(submission.gameId, submission.region), PlayersKey(submission.gameId, "names"),
        PlayersKey(submission.gameId, "regions"), PlayersKey(submission.gameId, "version"),
        std::to_string(submission.score), submission.playerId, submission.name,
        submission.region}});
  if (replies.empty() || replies[0]->type != REDIS_REPLY_INTEGER) {
    if (!replies.empty() && replies[0]->type == REDIS_REPLY_ERROR) {
      LogLine("redis refused", std::string("Redis refused a submission: ") + replies[0]->str);
    }
    return false;
  }
  return true;
}

bool RedisStore::Top(const std::string& gameId, const std::string& board, int limit,
                     std::vector<BoardRow>& rows) {
  rows.clear();
  auto connection = connections_.Borrow();
  const auto replies = connection->Pipeline(
      {{"EVAL", kTopScript, "3", BoardKey(gameId, board), PlayersKey(gameId, "names"),
        PlayersKey(gameId, "regions"), std::to_string(limit)}});
  if (replies.empty() || replies[0]->type != REDIS_REPLY_ARRAY || replies[0]->elements != 3) {
    return false;
  }
  const redisReply& ranked = *replies[0]->element[0];
  const redisReply& names = *replies[0]->element[1];
  const redisReply& regions = *replies[0]->element[2];
  const size_t count = ranked.elements / 2;
  if (ranked.type != REDIS_REPLY_ARRAY || names.elements != count ||
      regions.elements != names.elements) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    rows.push_back({ReplyText(ranked.element[2 * i]), ReplyText(names.element[i]),
                    board == kGlobalBoard ? ReplyText(regions.element[i]) : board,
                    std::atoi(ReplyText(ranked.element[2 * i + 1]).c_str())});
  }
  return true;
}

std::optional<std::uint64_t> RedisStore::BoardVersion(const std::string& gameId,
                                                      const std::string&) {
  auto connection = connections_.Borrow();
  const auto replies = connection->Pipeline({{"GET", PlayersKey(gameId, "version")}});
  if (replies.empty() || replies[0]->type != REDIS_REPLY_STRING) return std::nullopt;
  return std::strtoull(replies[0]->str, nullptr, 10);
}

}  // namespace board
