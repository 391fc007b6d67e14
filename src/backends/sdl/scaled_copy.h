// A picture copied stretched to a rectangle that may reach past the frame's edges. SDL's
// software renderer scales such a copy through a scratch surface made and freed on every call;
// cut to the part on the frame first, and sampled nearest where that cannot be seen, it scales
// in place.
#pragma once

#include <SDL.h>

#include "backends/sdl/draw_queue.h"
#include "backends/sdl/texture_cache.h"

namespace engine::sdl {

// The texture a copy of `sized` stretched to `target` takes: smooth where the software renderer
// samples it smoothly, else the stretched one.
TextureUse StretchUse(const DrawQueue& queue, const SizedTexture& sized, const SDL_FRect& target);

void CopyScaled(DrawQueue& queue, const SizedTexture& sized, const SDL_FRect& target);

}  // namespace engine::sdl
