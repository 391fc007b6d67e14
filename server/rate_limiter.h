#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

// So many requests a minute per key (a device, an address), with a burst of as many at once:
// each key has a bucket that fills at that pace up to that size, and a request takes one from
// it. Buckets that have filled up again are dropped as the table grows, so a crowd of keys
// seen once costs nothing for long. The time is passed in, so tests need no clock. Safe from
// many threads.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // 0 per minute: no limit.
  explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

  // 0 when the request may go ahead (and is counted); otherwise the whole seconds until the
  // key's next request would be taken.
  int Take(const std::string& key, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point filled;
  };
  double Refill(Bucket& bucket, Clock::time_point now) const;

  int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  size_t sweepAt_ = 4096;
};

}  // namespace board
