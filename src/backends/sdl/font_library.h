// SDL_ttf, loaded the first time a label has to be shaped and rasterized: a start whose labels
// all come from the label cache never loads it, nor the font engine and shaper it brings.
#pragma once

#include <SDL_ttf.h>

namespace engine::sdl {

struct FontLibrary {
  // The process's one copy, loaded on the first call (from the thread that draws); null, logged
  // once, when the library or one of its functions is missing. Each user starts it with Init
  // and ends with Quit, which SDL_ttf counts.
  static const FontLibrary* Get();

  decltype(&TTF_Init) Init = nullptr;
  decltype(&TTF_Quit) Quit = nullptr;
  decltype(&TTF_OpenFont) OpenFont = nullptr;
  decltype(&TTF_CloseFont) CloseFont = nullptr;
  decltype(&TTF_SetFontSize) SetFontSize = nullptr;
  decltype(&TTF_FontHeight) FontHeight = nullptr;
  decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
  decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
};

}  // namespace engine::sdl
