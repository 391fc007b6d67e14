// SDL_image, loaded the first time a picture has to be decoded or a screenshot encoded: a start
// whose pictures all come from the picture cache never loads it, nor the half-dozen image
// formats' libraries it brings.
#pragma once

#include <SDL_image.h>

namespace engine::sdl {

struct ImageLibrary {
  // The process's one copy, loaded on the first call (from the thread that draws); null, logged
  // once, when the library or one of its functions is missing. Its decoders start themselves.
  static const ImageLibrary* Get();

  decltype(&IMG_Load_RW) Load_RW = nullptr;
  decltype(&IMG_LoadSizedSVG_RW) LoadSizedSVG_RW = nullptr;
  decltype(&IMG_SavePNG_RW) SavePNG_RW = nullptr;
};

}  // namespace engine::sdl
