/*
 * Loads the forbidden words and looks for them inside a player's name. LoadForbiddenWords reads
 * the list through ReadList and keeps it; FoldForWordFilter prepares a second spelling of the
 * name, and FirstForbiddenWord searches both spellings for each entry as a plain substring.
 * Entries are compared as they stand in the file, so one with capital ASCII letters could not
 * match a folded name.
 */
#include "online/forbidden_words.h"

#include <utility>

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
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    // A last line without a line break runs to the end of the text; start then lands past the end
    // and the loop stops.
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    // With Windows line endings the '\r' would otherwise stay part of the word, which would then
    // miss the names it is meant for.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines must not enter the list: an empty word is found in any text, so every name would
    // be refused.
    if (!line.empty()) words.push_back(std::move(line));
    start = end + 1;
  }
  return words;
}

// One letter may fold to several, so the folded name can have more letters than the original.
struct Folding {
  char32_t letter;
  const char* ascii;
};

// Unicode's default case foldings that give ASCII letters only, and the two Turkic i's.
constexpr Folding kAsciiFoldings[] = {
    {U'\u00DF', "ss"},  {U'\u0130', "i"},  {U'\u0131', "i"},  {U'\u017F', "s"},  {U'\u1E9E', "ss"},
    {U'\u212A', "k"},   {U'\uFB00', "ff"}, {U'\uFB01', "fi"}, {U'\uFB02', "fl"}, {U'\uFB03', "ffi"},
    {U'\uFB04', "ffl"}, {U'\uFB05', "st"}, {U'\uFB06', "st"},
};

// The code point of the well-formed UTF-8 sequence at the front of `text` and its length;
// length 0 when the front is no such sequence.
std::pair<char32_t, std::size_t> DecodeFront(std::string_view text) {
  // The text must not be empty. A lead byte from 0x80 to 0xBF is a continuation byte and gives
  // length 0.
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() < length) return {0, 0};
  // The mask strips the length marker from the lead byte. For "ß", bytes C3 9F, the length is 2
  // and the mask 0x1F: 0x03 remains, and adding the six bits 0x1F gives 0xDF.
  char32_t point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    point = (point << 6) | (next & 0x3F);
  }
  return {point, length};
}
}  // namespace

std::string FoldForWordFilter(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  while (!name.empty()) {
    const char c = name[0];
    if (static_cast<unsigned char>(c) < 0x80) {
      folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      name.remove_prefix(1);
      continue;
    }
    const auto [point, length] = DecodeFront(name);
    const Folding* folding = nullptr;
    for (const Folding& candidate : kAsciiFoldings) {
      if (length > 0 && candidate.letter == point) folding = &candidate;
    }
    // A byte that starts no valid sequence is taken alone and copied as it is, so the loop always
    // moves forward.
    const std::size_t taken = length > 0 ? length : 1;
    if (folding) {
      folded += folding->ascii;
    } else {
      folded.append(name.substr(0, taken));
    }
    name.remove_prefix(taken);
  }
  return folded;
}

const std::vector<std::string>& LoadForbiddenWords(const std::string& dataFolder) {
  // The static is filled once, on the first call, so a different dataFolder passed later has no
  // effect. The returned reference stays valid between calls.
  static const std::vector<std::string> words = ReadList(dataFolder + "/words/forbidden_words.txt");
  return words;
}

// Both spellings are needed: a Turkish device lower-cases "TITLE" to "tıtle", which hides an entry
// "title", while the folded name still holds it. The result is a copy of the entry, not of the
// matching part of the name.
std::optional<std::string> FirstForbiddenWord(const std::vector<std::string>& words,
                                              std::string_view lowerName,
                                              std::string_view foldedName) {
  for (const std::string& word : words) {
    if (lowerName.find(word) != std::string_view::npos ||
        foldedName.find(word) != std::string_view::npos) {
      return word;
    }
  }
  return std::nullopt;
}

}  // namespace rabbit
