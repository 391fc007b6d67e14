// The words no player name may hold, read once per process from data/words/forbidden_words.txt
// (one lower-case entry a line, in list order).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rabbit {

// The list in `dataFolder`, read on the first call and kept; a missing file logs one line and
// gives an empty list.
const std::vector<std::string>& LoadForbiddenWords(const std::string& dataFolder);

// The name as Unicode's default case folding writes it where that gives ASCII letters (so
// "ß" is "ss" and "ﬁ" is "fi"), with every I, dotted or not, an i: the same on every device,
// so a device whose culture lower-cases I to a dotless ı lets no capital past the list.
// Other characters, and bytes that are no UTF-8, stay as they are.
std::string FoldForWordFilter(std::string_view name);

// The first entry of `words`, in list order, that occurs anywhere in `lowerName` (the name
// lower-cased by the device's culture) or in `foldedName` (FoldForWordFilter).
std::optional<std::string> FirstForbiddenWord(const std::vector<std::string>& words,
                                              std::string_view lowerName,
                                              std::string_view foldedName);

}  // namespace rabbit
