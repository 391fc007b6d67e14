// The frame's interface as the backend draws it.
#pragma once

#include <vector>

#include "platform/ui/ui_draw.h"

namespace engine {

class World;

// Every active, enabled image and text, back to front, in screen pixels. Reuses `out` and its
// own buffers, and points at the texts' runs, so a steady frame allocates nothing.
void BuildUIDrawList(World& world, std::vector<UIDrawItem>& out);

}  // namespace engine
