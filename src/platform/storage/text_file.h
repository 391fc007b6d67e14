// Reading a whole data file as text.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace engine
