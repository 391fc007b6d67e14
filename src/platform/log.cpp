/*
 * Sends log lines to one process-wide sink, or to stderr while none is set, and formats floats as
 * short text.
 */
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
  // Built on first use, so a line logged during static initialisation still finds it.
  static Log::Sink sink;
  return sink;
}

void Write(LogLevel level, std::string_view line) {
  if (CurrentSink()) {
    CurrentSink()(level, line);
    return;
  }
  // A view need not end in a zero byte, so its length is passed too.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

void Log::Info(std::string_view line) {
  Write(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
  Write(LogLevel::Error, line);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

std::string FormatFloat(float value) {
  // The shortest text that reads back as the same float.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  // 12.5 fails at one and two digits and returns at three; nine are enough for any finite float.
  for (int precision = 1; precision <= 9; ++precision) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(candidate, nullptr) == value) return candidate;
  }
  // NaN ends here, as it equals nothing.
  return buffer;
}

}  // namespace engine
