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

// The first entry of `words`, in list order, that occurs anywhere in `lowerName`.
std::optional<std::string> FirstForbiddenWord(const std::vector<std::string>& words,
                                              std::string_view lowerName);

}  // namespace rabbit
