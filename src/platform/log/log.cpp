#include "platform/log/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

void Write(LogLevel level, std::string_view line) {
  if (CurrentSink()) {
    CurrentSink()(level, line);
    return;
  }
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
  // The shortest text that reads back as the same float, with an exponent only where plain
  // digits cannot say it ("3e+01" reads back as 30 too, but "30" is what a player reads).
  char candidate[32];
  for (bool exponent : {false, true}) {
    for (int precision = 1; precision <= 9; ++precision) {
      std::snprintf(candidate, sizeof candidate, "%.*g", precision, static_cast<double>(value));
      if (std::strtof(candidate, nullptr) == value && (exponent || !std::strchr(candidate, 'e'))) {
        return candidate;
      }
    }
  }
  return candidate;
}

}  // namespace engine
