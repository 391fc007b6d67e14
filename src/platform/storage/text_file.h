// Reading a whole file the game was given: a data file, the settings, the preferences. Only a
// regular file of bounded size is read, and it is opened without blocking, so a folder, a FIFO
// or a device such as /dev/zero is refused at once instead of holding up or flooding the start.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Room for the largest picture or animation the game ships, with plenty to spare.
inline constexpr std::size_t kDataFileLimit = 16u << 20;

// The file's bytes, or nothing when it is missing, unreadable, not a regular file or larger
// than `maxBytes`; then `problem`, when given, says which in a few words ("is not a regular
// file", "is larger than 1048576 bytes", "No such file or directory").
std::optional<std::string> ReadTextFile(const std::string& path,
                                        std::size_t maxBytes = kDataFileLimit,
                                        std::string* problem = nullptr);

}  // namespace engine
