// Text from the network as the interface shows it: what a player typed must show as typed, and
// a name longer than a row must not run over the score.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rabbit {

// `text` for a rich-text label, showing literally: every '<' is followed by an empty colour
// pair, so no tag can start there, and the colour around it stays as it was.
std::string EscapeRichText(std::string_view text);

// The first `limit` code points of `text`, the last of them replaced by an ellipsis when the
// text was longer. For display only: the name is stored and compared whole.
std::string CutForDisplay(std::string_view text, std::size_t limit);

}  // namespace rabbit
