/*
 * Reads a word list from disk once and tests names against it by plain substring search.
 * LoadForbiddenWords keeps the list for the whole process, and its result is what
 * FirstForbiddenWord expects as `words`.
 */
#include "online/forbidden_words.h"

#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace rabbit {

namespace {
// 450 short lines; anything bigger is not the list.
constexpr std::size_t kListFileLimit = 64 * 1024;

std::vector<std::string> ReadList(const std::string& path) {
  std::vector<std::string> words;
  std::string problem;
  std::optional<std::string> text = engine::ReadTextFile(path, kListFileLimit, &problem);
  if (!text) {
    engine::Log::Error("UIDialogPlayerNameScript: cannot read the forbidden words " + path + ": " +
                       problem);
    return words;
  }
  // The text "ab\r\n\ncd" gives "ab" and "cd": the '\r' is dropped, the blank line skipped, and
  // the last line needs no newline. An empty entry must not get in, since find would match it in
  // every name.
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) words.push_back(std::move(line));
    start = end + 1;
  }
  return words;
}
}  // namespace

const std::vector<std::string>& LoadForbiddenWords(const std::string& dataFolder) {
  // Only the first call's folder counts, and an empty list from a failed read is kept too.
  static const std::vector<std::string> words = ReadList(dataFolder + "/words/forbidden_words.txt");
  return words;
}

std::optional<std::string> FirstForbiddenWord(const std::vector<std::string>& words,
                                              std::string_view lowerName) {
  for (const std::string& word : words) {
    if (lowerName.find(word) != std::string_view::npos) return word;
  }
  return std::nullopt;
}

}  // namespace rabbit
