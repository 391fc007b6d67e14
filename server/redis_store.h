#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "board_settings.h"
#include "connection_pool.h"
#include "redis_locator.h"
#include "score_store.h"

namespace board {

class RedisConnection;

// The shared store: a sorted set per board (ZADD GT keeps the best score), the players' latest
// names and the regions of their global bests in two hashes per game, and beside them the
// devices' kept runs with their records and the records of the global bests. Many service processes
// can share one Redis; a submission is one script, so it lands whole or not at all. With sentinels
// the store writes to the primary they name and follows a failover; with waitReplicas it
// acknowledges a submission only once that many replicas have it, so a failover loses nothing
// acknowledged; while the primary is away, boards are read from a replica.
class RedisStore final : public ScoreStore {
 public:
  static std::unique_ptr<RedisStore> Open(const RedisSettings& settings, std::string& error);
  ~RedisStore() override;

  StoreAnswer Submit(const Submission& submission) override;
  bool LatestRun(const std::string& gameId, const std::string& playerId,
                 std::optional<KeptRun>& run) override;
  bool BestRun(const std::string& gameId, const std::string& playerId,
               std::optional<std::string>& record) override;
  bool Top(const std::string& gameId, const std::string& board, int limit,
           std::vector<BoardRow>& rows) override;
  // The game's count of submissions, kept in Redis beside the boards, so every process sharing
  // the store sees a change as soon as it is acknowledged. Its high bits count the times this
  // process changed the server it reads from (a failover, a read from a replica): a count of
  // another history never matches an answer kept from this one.
  std::optional<std::uint64_t> BoardVersion(const std::string& gameId,
                                            const std::string& board) override;

  // What the connections share: where the primary is, and the count of server changes.
  struct Shared {
    explicit Shared(const RedisSettings& settings) : locator(settings) {}
    RedisLocator locator;
    std::atomic<std::uint64_t> servers = 0;
    std::mutex mutex;
    RedisAddress lastPrimary;
  };

 private:
  explicit RedisStore(const RedisSettings& settings);
  // The keys of one game share a hash tag, so a submission's keys sit in one cluster slot.
  std::string BoardKey(const std::string& gameId, const std::string& board) const;
  // One hash per game for the players' latest names, one for the regions of their global bests,
  // so a board's hundred rows are read with one lookup each rather than a hundred; one more
  // key for the game's version.
  std::string PlayersKey(const std::string& gameId, const char* field) const;

  RedisSettings settings_;
  Shared shared_;
  ConnectionPool<RedisConnection> connections_;
};

}  // namespace board
