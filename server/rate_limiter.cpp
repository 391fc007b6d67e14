/*
 * Limits requests per key with token buckets that are refilled only when looked at, from the time
 * since their last refill, so no timer is needed; the table is touched under mutex_ alone.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace board {

double RateLimiter::Refill(Bucket& bucket, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - bucket.filled).count();
  bucket.tokens = std::min<double>(perMinute_, bucket.tokens + seconds * perMinute_ / 60.0);
  bucket.filled = now;
  return bucket.tokens;
}

int RateLimiter::Take(const std::string& key, Clock::time_point now) {
  if (perMinute_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  // A full bucket equals the one a new key would get, so dropping it changes no answer; setting
  // sweepAt_ to twice what is left spaces out the full scans.
  if (buckets_.size() >= sweepAt_) {
    for (auto entry = buckets_.begin(); entry != buckets_.end();) {
      entry = Refill(entry->second, now) >= perMinute_ ? buckets_.erase(entry) : std::next(entry);
    }
    sweepAt_ = std::max<size_t>(4096, 2 * buckets_.size());
  }
  Bucket& bucket =
      buckets_.try_emplace(key, Bucket{static_cast<double>(perMinute_), now}).first->second;
  if (Refill(bucket, now) >= 1.0) {
    bucket.tokens -= 1.0;
    return 0;
  }
  // A hair off for the rounding of the shares, so 20 s in doubles does not read as 21.
  const double wait = (1.0 - bucket.tokens) * 60.0 / perMinute_ - 1e-6;
  // At 3 a minute an empty bucket gives 20, a third of a token left gives 14.
  return std::max(1, static_cast<int>(std::ceil(wait)));
}

}  // namespace board
