// The submissions' rate limits on a clock of the test's own: a burst, then one per share of the
// minute, each key apart from the others.
#include <gtest/gtest.h>

#include <string>

#include "rate_limiter.h"

namespace board {
namespace {

using std::chrono::seconds;

TEST(RateLimiter, TakesABurstThenRefillsAtItsPace) {
  RateLimiter limiter(2);  // two a minute: one every 30 s
  const auto start = RateLimiter::Clock::time_point{} + seconds(1000);
  EXPECT_EQ(0, limiter.Take("a", start));
  EXPECT_EQ(0, limiter.Take("a", start));
  EXPECT_EQ(30, limiter.Take("a", start)) << "the seconds until the next is taken";
  EXPECT_EQ(20, limiter.Take("a", start + seconds(10)));
  EXPECT_EQ(0, limiter.Take("b", start)) << "another key has its own bucket";
  EXPECT_EQ(0, limiter.Take("a", start + seconds(30)));
  EXPECT_EQ(30, limiter.Take("a", start + seconds(30)));
  // A long pause fills the bucket to its burst, no further.
  const auto later = start + seconds(3600);
  EXPECT_EQ(0, limiter.Take("a", later));
  EXPECT_EQ(0, limiter.Take("a", later));
  EXPECT_NE(0, limiter.Take("a", later));
}

TEST(RateLimiter, ACrowdOfKeysSeenOnceIsSweptAndNoLimitMeansNone) {
  RateLimiter limiter(1);
  const auto start = RateLimiter::Clock::time_point{} + seconds(1000);
  for (int i = 0; i < 20000; ++i) limiter.Take("crowd-" + std::to_string(i), start);
  // Swept or not, a key taken a moment ago is still counted; one refilled is free again.
  EXPECT_NE(0, limiter.Take("crowd-19999", start + seconds(1)));
  EXPECT_EQ(0, limiter.Take("crowd-0", start + seconds(61)));
  for (int i = 0; i < 20000; ++i) limiter.Take("later-" + std::to_string(i), start + seconds(61));
  EXPECT_NE(0, limiter.Take("later-5", start + seconds(62)));

  RateLimiter none(0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(0, none.Take("a", start));
}

}  // namespace
}  // namespace board
