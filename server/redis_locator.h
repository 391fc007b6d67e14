#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "board_settings.h"

struct redisContext;

namespace board {

struct RedisAddress {
  std::string host;
  int port = 0;
  bool operator==(const RedisAddress&) const = default;
};

// Where the Redis primary is: the configured host and port, or, with sentinels, the one the
// sentinels name now, so that the service follows a failover. Safe from many threads.
class RedisLocator {
 public:
  explicit RedisLocator(const RedisSettings& settings) : settings_(settings) {}

  bool usesSentinels() const { return !settings_.sentinels.empty(); }
  // The primary to write to; false with a reason when no sentinel names one.
  bool Primary(RedisAddress& address, std::string& error);
  // A connection to the primary failed or found a replica there: ask the sentinels again (at
  // most a few times a second, however many connections fail at once).
  void Forget();
  // The replicas the sentinels see up, for reads while the primary is away.
  std::vector<RedisAddress> Replicas();

 private:
  // Runs one command on each sentinel in turn until one answers; its reply, or null.
  void* AskSentinels(const std::vector<std::string>& command);

  RedisSettings settings_;
  std::mutex mutex_;
  RedisAddress primary_;
  bool known_ = false;
  std::chrono::steady_clock::time_point lastLookup_{};
};

// Connects with a time limit; null (and why in error) when the server does not answer.
redisContext* ConnectRedis(const RedisAddress& address, std::chrono::milliseconds timeout,
                           std::string& error);

}  // namespace board
