/*
 * Thins out repeated log lines by kind and writes the rest to stderr. LogLine passes each line to
 * one shared ServiceLog, whose RepeatFilter answers with the lines due now; a thread of its own
 * wakes at the end of a window to write the summary that no later line would bring out. The filter
 * has no lock itself, so callers and thread reach it under mutex_, and writing under the same lock
 * keeps the lines in order.
 */
#include "service_log.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace board {

std::vector<std::string> RepeatFilter::Add(const std::string& kind, const std::string& line,
                                           Clock::time_point now) {
  std::vector<std::string> lines = Flush(now);
  // Flush ran first: a kind whose ended window was quiet is gone, so this line goes out, while a
  // kind just summed up keeps its entry and the line is counted. For the filter alone with a 1 s
  // window, lines at 0.0, 0.4 and 1.2 give the first line, then "1 more in the last 1.2 s", and
  // the third waits as a repeat.
  const auto [repeats, first] = kinds_.try_emplace(kind, Repeats{now, 0, {}});
  if (first) {
    lines.push_back(line);
  } else {
    ++repeats->second.count;
    repeats->second.last = line;
  }
  return lines;
}

std::vector<std::string> RepeatFilter::Flush(Clock::time_point now, bool all) {
  std::vector<std::string> lines;
  for (auto kind = kinds_.begin(); kind != kinds_.end();) {
    Repeats& repeats = kind->second;
    if (!all && now < repeats.windowStart + window_) {
      ++kind;
      continue;
    }
    // Forgetting a quiet kind lets its next line out at once.
    if (repeats.count == 0) {
      kind = kinds_.erase(kind);
      continue;
    }
    const auto seconds = std::chrono::duration<double>(now - repeats.windowStart).count();
    char summary[96];
    std::snprintf(summary, sizeof summary, "%d more in the last %.1f s like: ", repeats.count,
                  seconds);
    lines.push_back(summary + repeats.last);
    // A flood that goes on is summed up again at the end of the next window.
    repeats = {now, 0, {}};
    ++kind;
  }
  return lines;
}

bool RepeatFilter::NextDue(Clock::time_point& due) const {
  bool waiting = false;
  for (const auto& [kind, repeats] : kinds_) {
    if (repeats.count == 0) continue;
    const auto end = repeats.windowStart + window_;
    if (!waiting || end < due) due = end;
    waiting = true;
  }
  return waiting;
}

namespace {

// The filter and the thread that writes a summary when its second ends, even when no line
// follows the flood.
class ServiceLog {
 public:
  ServiceLog() : summarizer_([this] { Summarize(); }) {}
  ~ServiceLog() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_one();
    summarizer_.join();
  }

  void Add(const std::string& kind, const std::string& text) {
    std::lock_guard lock(mutex_);
    Write(filter_.Add(kind, text, RepeatFilter::Clock::now()));
    wake_.notify_one();
  }

 private:
  void Summarize() {
    std::unique_lock lock(mutex_);
    while (!closing_) {
      RepeatFilter::Clock::time_point due;
      if (filter_.NextDue(due)) {
        wake_.wait_until(lock, due);
      } else {
        wake_.wait(lock);
      }
      Write(filter_.Flush(RepeatFilter::Clock::now()));
    }
    // What was counted before the end is still said.
    Write(filter_.Flush(RepeatFilter::Clock::now(), true));
  }

  static void Write(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      std::fprintf(stderr, "rabbit-road-board: %s\n", line.c_str());
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  RepeatFilter filter_{std::chrono::seconds(1)};
  bool closing_ = false;
  // Declared last, so the mutex, the condition and the filter exist before the thread starts using
  // them.
  std::thread summarizer_;
};

}  // namespace

void LogLine(const std::string& kind, const std::string& text) {
  static ServiceLog log;
  log.Add(kind, text);
}

}  // namespace board
