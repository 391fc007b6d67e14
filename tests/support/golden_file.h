// A stored run compared line by line with the run a test just made. With RR_UPDATE_GOLDEN=1 the
// stored file is rewritten instead and the test is skipped, so a meant change is stored on
// purpose and read in the diff before it is committed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> ReadGoldenLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline void ExpectMatchesGolden(const std::string& path, const std::vector<std::string>& actual) {
  if (const char* update = std::getenv("RR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& line : actual) out << line << '\n';
    GTEST_SKIP() << "rewrote " << path << " with " << actual.size() << " lines";
  }
  const std::vector<std::string> expected = ReadGoldenLines(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing or empty; run with RR_UPDATE_GOLDEN=1";
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1;
  }
  ASSERT_EQ(actual.size(), expected.size())
      << "the runs agree on their first " << common << " lines; first extra line: "
      << (actual.size() > expected.size() ? actual[common] : expected[common]);
}

}  // namespace testing_support
