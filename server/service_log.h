#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace board {

// Keeps a flood of one kind of line down to two lines a window: a line whose kind was not seen
// in the current window goes out at once; the repeats inside the window are counted, and when
// the window ends one summary gives their number and the last of them. The time is passed in,
// so the counting is the same under test as in the service.
class RepeatFilter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RepeatFilter(Clock::duration window) : window_(window) {}

  // The lines to write now for a line of this kind.
  std::vector<std::string> Add(const std::string& kind, const std::string& line,
                               Clock::time_point now);
  // The summaries of the windows that have ended by now; with all, of every window (at exit).
  std::vector<std::string> Flush(Clock::time_point now, bool all = false);
  // When the next summary is due, if one is waiting.
  bool NextDue(Clock::time_point& due) const;

 private:
  struct Repeats {
    Clock::time_point windowStart;
    int count = 0;
    std::string last;
  };
  Clock::duration window_;
  std::map<std::string, Repeats> kinds_;
};

// The service's log: one line to stderr, "rabbit-road-board: " and the text, with repeats of a
// kind summed up once a second (a full disk refuses every submission; the log says so twice a
// second, not once per player). Safe from any thread.
void LogLine(const std::string& kind, const std::string& text);

}  // namespace board
