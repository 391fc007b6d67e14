// The forbidden-word list as the name filter needs it: names are lower-cased before the plain
// substring test, so an entry with a capital, a stray space or a non-ASCII byte could never match.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadForbiddenWords() {
  std::ifstream file(std::string(RR_SOURCE_DIR) + "/data/words/forbidden_words.txt");
  std::vector<std::string> words;
  for (std::string line; std::getline(file, line);) words.push_back(line);
  return words;
}

bool FitsTheFilter(const std::string& word) {
  if (word.size() < 3 || word.size() > 23) return false;
  if (word.front() == ' ' || word.back() == ' ' || word.find("  ") != std::string::npos) {
    return false;
  }
  for (const char c : word) {
    if (c < ' ' || c > '~' || (c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

TEST(ForbiddenWords, FourHundredFiftyDistinctLowerCaseAsciiEntriesOfThreeToTwentyThree) {
  const std::vector<std::string> words = ReadForbiddenWords();
  ASSERT_EQ(words.size(), 450u);
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
  for (const std::string& word : words) EXPECT_TRUE(FitsTheFilter(word)) << '"' << word << '"';
}

}  // namespace
