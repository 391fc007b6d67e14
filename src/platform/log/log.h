// The game's diagnostic log: plain lines, information or error, to stderr unless a test
// captures them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

void Info(std::string_view line);
void Error(std::string_view line);

// Replaces where lines go; an empty sink restores stderr. Returns the previous sink.
Sink SetSink(Sink sink);

}  // namespace Log

// Float in the short decimal form the log lines use ("vertical=51", "vertical=12.5").
std::string FormatFloat(float value);

}  // namespace engine
