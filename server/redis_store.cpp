#include "redis_store.h"

#include <hiredis.h>

#include <cstdio>
#include <cstdlib>

namespace board {

namespace {

// KEYS: global board, region board, player hash. ARGV: score, player id, name, region.
constexpr const char* kSubmitScript =
    "local rose = redis.call('ZADD', KEYS[1], 'GT', 'CH', ARGV[1], ARGV[2])\n"
    "redis.call('ZADD', KEYS[2], 'GT', ARGV[1], ARGV[2])\n"
    "if rose == 1 then\n"
    "  redis.call('HSET', KEYS[3], 'name', ARGV[3], 'region', ARGV[4])\n"
    "else\n"
    "  redis.call('HSET', KEYS[3], 'name', ARGV[3])\n"
    "end\n"
    "return rose\n";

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
      std::fprintf(stderr, "rabbit-road-board: %s\n", error.c_str());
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
        std::fprintf(stderr, "rabbit-road-board: Redis: %s\n", context_->errstr);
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

std::string RedisStore::PlayerKey(const std::string& gameId, const std::string& playerId) const {
  return settings_.keyPrefix + ":{" + gameId + "}:player:" + playerId;
}

bool RedisStore::Submit(const Submission& submission) {
  auto connection = connections_.Borrow();
  const auto replies = connection->Pipeline(
      {{"EVAL", kSubmitScript, "3", BoardKey(submission.gameId, kGlobalBoard),
        BoardKey(submission.gameId, submission.region),
        PlayerKey(submission.gameId, submission.playerId), std::to_string(submission.score),
        submission.playerId, submission.name, submission.region}});
  if (replies.empty() || replies[0]->type != REDIS_REPLY_INTEGER) {
    if (!replies.empty() && replies[0]->type == REDIS_REPLY_ERROR) {
      std::fprintf(stderr, "rabbit-road-board: Redis refused a submission: %s\n", replies[0]->str);
    }
    return false;
  }
  return true;
}

bool RedisStore::Top(const std::string& gameId, const std::string& board, int limit,
                     std::vector<BoardRow>& rows) {
  rows.clear();
  auto connection = connections_.Borrow();
  const auto ranked = connection->Pipeline(
      {{"ZREVRANGE", BoardKey(gameId, board), "0", std::to_string(limit - 1), "WITHSCORES"}});
  if (ranked.empty() || ranked[0]->type != REDIS_REPLY_ARRAY) return false;

  const redisReply& members = *ranked[0];
  std::vector<std::vector<std::string>> lookups;
  for (size_t i = 0; i + 1 < members.elements; i += 2) {
    rows.push_back({ReplyText(members.element[i]), "", board,
                    std::atoi(ReplyText(members.element[i + 1]).c_str())});
    lookups.push_back({"HMGET", PlayerKey(gameId, rows.back().playerId), "name", "region"});
  }
  if (lookups.empty()) return true;
  const auto players = connection->Pipeline(lookups);
  if (players.size() != lookups.size()) return false;
  for (size_t i = 0; i < players.size(); ++i) {
    const redisReply* fields = players[i].get();
    if (fields->type != REDIS_REPLY_ARRAY || fields->elements != 2) return false;
    rows[i].name = ReplyText(fields->element[0]);
    if (board == kGlobalBoard) rows[i].region = ReplyText(fields->element[1]);
  }
  return true;
}

}  // namespace board
