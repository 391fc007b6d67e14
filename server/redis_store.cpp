#include "redis_store.h"

#include <hiredis.h>

#include <cstdlib>
#include <thread>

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
// scores, names and regions. It only reads, so a replica runs it too.
constexpr const char* kTopScript =
    "local ranked = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')\n"
    "if #ranked == 0 then return {ranked, {}, {}} end\n"
    "local ids = {}\n"
    "for i = 1, #ranked, 2 do ids[#ids + 1] = ranked[i] end\n"
    "return {ranked, redis.call('HMGET', KEYS[2], unpack(ids)),\n"
    "        redis.call('HMGET', KEYS[3], unpack(ids))}\n";

// A primary lost with its machine does not refuse a connection: it never answers.
constexpr auto kConnectTimeout = std::chrono::milliseconds(1000);
constexpr int kServerShift = 40;  // the version's low bits count submissions

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;
using Commands = std::vector<std::vector<std::string>>;

std::string ReplyText(const redisReply* reply) {
  return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len)
                                                    : std::string();
}

}  // namespace

// One connection to Redis: to the primary, found again after each fault, or to one fixed
// replica for reads.
class RedisConnection {
 public:
  RedisConnection(const RedisSettings& settings, RedisStore::Shared& shared,
                  std::optional<RedisAddress> replica = std::nullopt)
      : settings_(settings), shared_(shared), replica_(std::move(replica)) {}
  ~RedisConnection() { redisFree(context_); }

  bool Connect(std::string& error) {
    redisFree(context_);
    context_ = nullptr;
    RedisAddress address;
    if (replica_) {
      address = *replica_;
    } else if (!shared_.locator.Primary(address, error)) {
      return false;
    }
    context_ = ConnectRedis(address, kConnectTimeout, error);
    if (!context_) {
      if (!replica_) shared_.locator.Forget();
      return false;
    }
    // WAIT holds the reply for up to its time; the connection waits that much longer.
    const long limit = 2000 + settings_.waitMilliseconds;
    const timeval timeout{limit / 1000, limit % 1000 * 1000};
    redisSetTimeout(context_, timeout);
    if (replica_ || !shared_.locator.usesSentinels()) return true;
    // A sentinel's answer can be old: the server itself says whether it is the primary now.
    Reply role(static_cast<redisReply*>(redisCommand(context_, "ROLE")));
    if (!role || role->type != REDIS_REPLY_ARRAY || role->elements == 0 ||
        ReplyText(role->element[0]) != "master") {
      error =
          "Redis at " + address.host + ":" + std::to_string(address.port) + " is not the primary";
      redisFree(context_);
      context_ = nullptr;
      shared_.locator.Forget();
      return false;
    }
    std::lock_guard lock(shared_.mutex);
    if (shared_.lastPrimary.port > 0 && !(shared_.lastPrimary == address)) ++shared_.servers;
    shared_.lastPrimary = address;
    return true;
  }

  // Sends the commands in one round trip and gives their replies; empty on a fault.
  std::vector<Reply> Pipeline(const Commands& commands) {
    std::string error;
    if (!context_ && !Connect(error)) {
      LogLine(replica_ ? "redis replica unreachable" : "redis unreachable", error);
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
    bool demoted = false;
    for (size_t i = 0; i < commands.size(); ++i) {
      void* reply = nullptr;
      if (redisGetReply(context_, &reply) != REDIS_OK) {
        LogLine("redis fault", std::string("Redis: ") + context_->errstr);
        Drop();
        return {};
      }
      replies.emplace_back(static_cast<redisReply*>(reply));
      // A primary turned replica refuses writes: look for the new one.
      demoted = demoted || (replies.back()->type == REDIS_REPLY_ERROR &&
                            std::string(replies.back()->str).rfind("READONLY", 0) == 0);
    }
    if (demoted) Drop();
    return replies;
  }

 private:
  void Drop() {
    redisFree(context_);
    context_ = nullptr;
    if (!replica_) shared_.locator.Forget();
  }

  const RedisSettings& settings_;
  RedisStore::Shared& shared_;
  std::optional<RedisAddress> replica_;
  redisContext* context_ = nullptr;
};

namespace {

// Reads on the primary, or, while it is away, on the first replica that answers; a read from a
// replica counts as a change of server, so no answer read there is given again later. Reads
// change nothing, so while a failover leaves no server to answer they are tried again for a
// while: a player waits a moment rather than seeing no board.
std::vector<Reply> Read(ConnectionPool<RedisConnection>& pool, const RedisSettings& settings,
                        RedisStore::Shared& shared, const Commands& commands) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (;;) {
    {
      auto connection = pool.Borrow();
      auto replies = connection->Pipeline(commands);
      if (!replies.empty()) return replies;
    }
    for (const RedisAddress& replica : shared.locator.Replicas()) {
      RedisConnection connection(settings, shared, replica);
      auto replies = connection.Pipeline(commands);
      if (!replies.empty() && replies[0]->type != REDIS_REPLY_ERROR) {
        ++shared.servers;
        return replies;
      }
    }
    if (std::chrono::steady_clock::now() > giveUp) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

std::unique_ptr<RedisStore> RedisStore::Open(const RedisSettings& settings, std::string& error) {
  std::unique_ptr<RedisStore> store(new RedisStore(settings));
  for (int i = 0; i < settings.connections; ++i) {
    auto connection = std::make_unique<RedisConnection>(store->settings_, store->shared_);
    if (!connection->Connect(error)) return nullptr;
    store->connections_.Add(std::move(connection));
  }
  return store;
}

RedisStore::RedisStore(const RedisSettings& settings) : settings_(settings), shared_(settings) {}

RedisStore::~RedisStore() = default;

std::string RedisStore::BoardKey(const std::string& gameId, const std::string& board) const {
  return settings_.keyPrefix + ":{" + gameId + "}:board:" + board;
}

std::string RedisStore::PlayersKey(const std::string& gameId, const char* field) const {
  return settings_.keyPrefix + ":{" + gameId + "}:" + field;
}

bool RedisStore::Submit(const Submission& submission) {
  Commands commands = {
      {"EVAL", kSubmitScript, "5", BoardKey(submission.gameId, kGlobalBoard),
       BoardKey(submission.gameId, submission.region), PlayersKey(submission.gameId, "names"),
       PlayersKey(submission.gameId, "regions"), PlayersKey(submission.gameId, "version"),
       std::to_string(submission.score), submission.playerId, submission.name, submission.region}};
  // The script and the wait go in one round trip: the wait covers this connection's writes.
  if (settings_.waitReplicas > 0) {
    commands.push_back({"WAIT", std::to_string(settings_.waitReplicas),
                        std::to_string(settings_.waitMilliseconds)});
  }
  auto connection = connections_.Borrow();
  const auto replies = connection->Pipeline(commands);
  if (replies.empty() || replies[0]->type != REDIS_REPLY_INTEGER) {
    if (!replies.empty() && replies[0]->type == REDIS_REPLY_ERROR) {
      LogLine("redis refused", std::string("Redis refused a submission: ") + replies[0]->str);
    }
    return false;
  }
  if (settings_.waitReplicas > 0) {
    const redisReply& copies = *replies[1];
    if (copies.type != REDIS_REPLY_INTEGER || copies.integer < settings_.waitReplicas) {
      LogLine("unconfirmed",
              "a submission was not acknowledged: " +
                  std::to_string(copies.type == REDIS_REPLY_INTEGER ? copies.integer : 0) + " of " +
                  std::to_string(settings_.waitReplicas) + " replicas had it within " +
                  std::to_string(settings_.waitMilliseconds) + " ms");
      return false;
    }
  }
  return true;
}

bool RedisStore::Top(const std::string& gameId, const std::string& board, int limit,
                     std::vector<BoardRow>& rows) {
  rows.clear();
  const auto replies =
      Read(connections_, settings_, shared_,
           {{"EVAL_RO", kTopScript, "3", BoardKey(gameId, board), PlayersKey(gameId, "names"),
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
  // A count read while the server changed may be of either history: it matches nothing.
  const std::uint64_t servers = shared_.servers.load();
  const auto replies =
      Read(connections_, settings_, shared_, {{"GET", PlayersKey(gameId, "version")}});
  if (replies.empty() || replies[0]->type != REDIS_REPLY_STRING) return std::nullopt;
  if (shared_.servers.load() != servers) return std::nullopt;
  const std::uint64_t submissions = std::strtoull(replies[0]->str, nullptr, 10);
  return (servers << kServerShift) | submissions;
}

}  // namespace board
