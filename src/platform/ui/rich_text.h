// Colour tags in interface text: `<color=red>`, `<color=#RRGGBB>` or `<color=#RRGGBBAA>` up to
// `</color>`, nestable. The score label and the tutorial lines colour words with them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_draw.h"

namespace engine {

// Splits `text` into runs of one colour, starting in `base`. A tag that cannot be read (an
// unknown name, a malformed hex, a missing `>`, a `</color>` with nothing open) stays in the
// text as written, so a typo shows on screen instead of vanishing. Neighbouring runs of the same
// colour are joined and empty runs left out.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

}  // namespace engine
