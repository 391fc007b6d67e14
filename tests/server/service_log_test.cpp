// The service's log under a flood: one line per kind at once, the repeats summed up when their
// second ends, and a kind that went quiet written again at once. Time is passed in, not slept.
#include <gtest/gtest.h>

#include "service_log.h"

namespace board {
namespace {

using Clock = RepeatFilter::Clock;
using std::chrono::milliseconds;
using Lines = std::vector<std::string>;

TEST(ServiceLog, AFloodOfOneKindIsOneLineAndOneSummaryASecond) {
  RepeatFilter filter(std::chrono::seconds(1));
  const Clock::time_point start{};
  // 1,637 refused submissions in 1.6 s, each its own line before.
  Lines written;
  for (int i = 0; i < 1637; ++i) {
    for (std::string& line :
         filter.Add("not stored", "1 submissions were not stored: disk full #" + std::to_string(i),
                    start + milliseconds(i))) {
      written.push_back(line);
    }
  }
  for (std::string& line : filter.Flush(start + milliseconds(2000))) written.push_back(line);
  EXPECT_EQ(
      (Lines{"1 submissions were not stored: disk full #0",
             "999 more in the last 1.0 s like: 1 submissions were not stored: disk full #999",
             "637 more in the last 1.0 s like: 1 submissions were not stored: disk full #1636"}),
      written);

  Clock::time_point due;
  EXPECT_FALSE(filter.NextDue(due)) << "nothing is waiting once summed up";
  EXPECT_TRUE(filter.Flush(start + milliseconds(4000)).empty());
  EXPECT_EQ(Lines{"again"}, filter.Add("not stored", "again", start + milliseconds(4001)))
      << "after a quiet second the first line goes out at once";
}

TEST(ServiceLog, KindsAreCountedApartAndSummedUpWhenTheirOwnSecondEnds) {
  RepeatFilter filter(std::chrono::seconds(1));
  const Clock::time_point start{};
  EXPECT_EQ(Lines{"a1"}, filter.Add("a", "a1", start));
  EXPECT_TRUE(filter.Add("a", "a2", start + milliseconds(100)).empty());
  EXPECT_EQ(Lines{"b1"}, filter.Add("b", "b1", start + milliseconds(500)));
  EXPECT_TRUE(filter.Add("b", "b2", start + milliseconds(600)).empty());

  Clock::time_point due;
  ASSERT_TRUE(filter.NextDue(due));
  EXPECT_EQ(start + milliseconds(1000), due);
  EXPECT_TRUE(filter.Flush(start + milliseconds(999)).empty());
  EXPECT_EQ(Lines{"1 more in the last 1.0 s like: a2"}, filter.Flush(start + milliseconds(1000)));
  // A line of another kind also brings out what is due.
  EXPECT_EQ((Lines{"1 more in the last 1.0 s like: b2", "c1"}),
            filter.Add("c", "c1", start + milliseconds(1500)));
  // At exit, what was counted is still said.
  EXPECT_TRUE(filter.Add("c", "c2", start + milliseconds(1600)).empty());
  EXPECT_EQ(Lines{"1 more in the last 0.1 s like: c2"},
            filter.Flush(start + milliseconds(1600), true));
}

}  // namespace
}  // namespace board
