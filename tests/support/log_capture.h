// Captures the game's log as whole lines for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "platform/log/log.h"

namespace testing_support {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& errors() const { return errors_; }
  // Lines that begin with `prefix`, in order.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
  bool Contains(const std::string& line) const;
  void Clear() {
    lines_.clear();
    errors_.clear();
  }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
  engine::Log::Sink previous_;
};

}  // namespace testing_support
