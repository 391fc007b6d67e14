// Whether a vector picture names its size in its <svg> start tag: a positive width and height
// (in any unit but a percentage, which means nothing without a page), or a viewBox with a
// positive width and height. SDL_image 2.6 loses a little memory whenever it refuses an SVG it
// cannot size, so art that names no size is refused here, before it gets that far; every
// picture the game ships names its size.
#pragma once

#include <string_view>

namespace engine::sdl {

bool SvgNamesItsSize(std::string_view svg);

}  // namespace engine::sdl
