// For the cache tests: the one file a cache wrote in a folder, and that file rewritten with its
// bytes damaged.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sdl_testing {

using DamageBytes = void (*)(std::string& bytes);

inline std::string OnlyFileIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().string());
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? std::string() : files.front();
}

inline void DamageOnlyFileIn(const std::string& folder, DamageBytes damage) {
  const std::string path = OnlyFileIn(folder);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  damage(bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace sdl_testing
