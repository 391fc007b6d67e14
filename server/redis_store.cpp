#include "redis_store.h"

#include <hiredis.h>

#include <cstdlib>
#include <thread>

#include "service_log.h"

namespace board {

namespace {

// KEYS: global board, region board, names, regions, version, runs, run records, best runs.
// ARGV: score, player id, name, region, then for a verified run: run number, first level, next
// level, ended (0 or 1), the whole record. The game's one version moves with every submission, in
// the same script, so no process sees the new rows at the old version. One for all boards: a new
// name shows on every board the player is on, not only on the two submitted to. The run is kept
// as "number:next level:ended" beside its record; the choice of keeping or replacing it is the
// one ChangeOfRun makes. A conflict changes nothing and answers -1.
constexpr const char* kSubmitScript =
    "local player = ARGV[2]\n"
    "local verified = #ARGV > 4\n"
    "local replace = false\n"
    "if verified then\n"
    "  local number, first = tonumber(ARGV[5]), tonumber(ARGV[6])\n"
    "  local nextLevel, ended = tonumber(ARGV[7]), ARGV[8] == '1'\n"
    "  local kept = redis.call('HGET', KEYS[6], player)\n"
    "  if not kept then\n"
    "    if first > 1 then return -1 end\n"
    "    replace = true\n"
    "  else\n"
    "    local n, l, e = string.match(kept, '^(%d+):(%d+):(%d)$')\n"
    "    n, l, e = tonumber(n), tonumber(l), e == '1'\n"
    "    if number < n then return -1 end\n"
    "    if first > 1 then\n"
    "      if number ~= n or e or first ~= l then return -1 end\n"
    "      replace = true\n"
    "    elseif number > n then\n"
    "      replace = true\n"
    "    else\n"
    "      replace = nextLevel > l or (nextLevel == l and ended)\n"
    "    end\n"
    "  end\n"
    "end\n"
    "local rose = redis.call('ZADD', KEYS[1], 'GT', 'CH', ARGV[1], player)\n"
    "redis.call('ZADD', KEYS[2], 'GT', ARGV[1], player)\n"
    "redis.call('HSET', KEYS[3], player, ARGV[3])\n"
    "if rose == 1 then\n"
    "  redis.call('HSET', KEYS[4], player, ARGV[4])\n"
    "  if verified then redis.call('HSET', KEYS[8], player, ARGV[9])\n"
    "  else redis.call('HDEL', KEYS[8], player) end\n"
    "end\n"
    "if replace then\n"
    "  redis.call('HSET', KEYS[6], player, ARGV[5] .. ':' .. ARGV[7] .. ':' .. ARGV[8])\n"
    "  redis.call('HSET', KEYS[7], player, ARGV[9])\n"
    "end\n"
    "redis.call('INCR', KEYS[5])\n"
    "return rose\n";

// KEYS: runs, run records. ARGV: player id. The kept run and its record, or nil.
constexpr const char* kRunScript =
    "local kept = redis.call('HGET', KEYS[1], ARGV[1])\n"
    "if not kept then return false end\n"
    "return {kept, redis.call('HGET', KEYS[2], ARGV[1])}\n";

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

// A missing hash field comes back as a nil reply, which becomes an empty string here; so does any
// other type that is not a string.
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

// Defined here because destroying the pool deletes RedisConnection objects, and the header only
// declares that type.
RedisStore::~RedisStore() = default;

// With prefix "p", game "g" and board "DE" the key is "p:{g}:board:DE". Redis Cluster hashes only
// the part in braces, which PlayersKey must therefore write the same way.
std::string RedisStore::BoardKey(const std::string& gameId, const std::string& board) const {
  return settings_.keyPrefix + ":{" + gameId + "}:board:" + board;
}

std::string RedisStore::PlayersKey(const std::string& gameId, const char* field) const {
  return settings_.keyPrefix + ":{" + gameId + "}:" + field;
}

StoreAnswer RedisStore::Submit(const Submission& submission) {
  const std::string& game = submission.gameId;
  Commands commands = {
      {"EVAL", kSubmitScript, "8", BoardKey(game, kGlobalBoard), BoardKey(game, submission.region),
       PlayersKey(game, "names"), PlayersKey(game, "regions"), PlayersKey(game, "version"),
       PlayersKey(game, "runs"), PlayersKey(game, "run-records"), PlayersKey(game, "best-runs"),
       std::to_string(submission.score), submission.playerId, submission.name, submission.region}};
  if (submission.verified) {
    const VerifiedRun& verified = *submission.verified;
    auto& script = commands[0];
    script.push_back(std::to_string(verified.run.runNumber));
    script.push_back(std::to_string(verified.firstLevel));
    script.push_back(std::to_string(verified.run.nextLevel));
    script.push_back(verified.run.ended ? "1" : "0");
    script.push_back(verified.run.record);
  }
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
    return StoreAnswer::kFault;
  }
  if (replies[0]->integer < 0) return StoreAnswer::kConflict;
  if (settings_.waitReplicas > 0) {
    const redisReply& copies = *replies[1];
    if (copies.type != REDIS_REPLY_INTEGER || copies.integer < settings_.waitReplicas) {
      LogLine("unconfirmed",
              "a submission was not acknowledged: " +
                  std::to_string(copies.type == REDIS_REPLY_INTEGER ? copies.integer : 0) + " of " +
                  std::to_string(settings_.waitReplicas) + " replicas had it within " +
                  std::to_string(settings_.waitMilliseconds) + " ms");
      return StoreAnswer::kFault;
    }
  }
  return StoreAnswer::kStored;
}

bool RedisStore::LatestRun(const std::string& gameId, const std::string& playerId,
                           std::optional<KeptRun>& run) {
  run.reset();
  const auto replies = Read(connections_, settings_, shared_,
                            {{"EVAL_RO", kRunScript, "2", PlayersKey(gameId, "runs"),
                              PlayersKey(gameId, "run-records"), playerId}});
  if (replies.empty()) return false;
  const redisReply& reply = *replies[0];
  if (reply.type == REDIS_REPLY_NIL) return true;
  if (reply.type != REDIS_REPLY_ARRAY || reply.elements != 2) return false;
  unsigned long long number = 0;
  int nextLevel = 0, ended = 0;
  const std::string kept = ReplyText(reply.element[0]);
  if (std::sscanf(kept.c_str(), "%llu:%d:%d", &number, &nextLevel, &ended) != 3) {
    LogLine("redis damaged", "the kept run of " + playerId + " is damaged: '" + kept + "'");
    return false;
  }
  run = KeptRun{number, nextLevel, ended != 0, ReplyText(reply.element[1])};
  return true;
}

bool RedisStore::BestRun(const std::string& gameId, const std::string& playerId,
                         std::optional<std::string>& record) {
  record.reset();
  const auto replies =
      Read(connections_, settings_, shared_, {{"HGET", PlayersKey(gameId, "best-runs"), playerId}});
  if (replies.empty()) return false;
  if (replies[0]->type == REDIS_REPLY_STRING) record = ReplyText(replies[0].get());
  return replies[0]->type == REDIS_REPLY_STRING || replies[0]->type == REDIS_REPLY_NIL;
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
