/*
 * Swaps in a log sink that stores lines, and puts the previous sink back on destruction.
 */
#include "support/log_capture.h"

#include <algorithm>

namespace testing_support {

LogCapture::LogCapture() {
  // The sink holds this object's address and does not forward lines to the previous sink.
  previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
    lines_.emplace_back(line);
    if (level == engine::LogLevel::Error) errors_.emplace_back(line);
  });
}

LogCapture::~LogCapture() {
  // Nested captures must end in reverse order to restore the right sink.
  engine::Log::SetSink(std::move(previous_));
}

std::vector<std::string> LogCapture::LinesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& line : lines_) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

bool LogCapture::Contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace testing_support
