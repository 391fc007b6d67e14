#include "backends/sdl/font_library.h"

#include <string>

#include "backends/sdl/library_loader.h"
#include "platform/log/log.h"

namespace engine::sdl {
namespace {

FontLibrary* Load() {
  static FontLibrary library;
  LibraryLoader loader("libSDL2_ttf-2.0.so.0");
  loader.Find("TTF_Init", library.Init)
      .Find("TTF_Quit", library.Quit)
      .Find("TTF_OpenFont", library.OpenFont)
      .Find("TTF_CloseFont", library.CloseFont)
      .Find("TTF_FontHeight", library.FontHeight)
      .Find("TTF_SizeUTF8", library.SizeUTF8)
      .Find("TTF_RenderUTF8_Blended", library.RenderUTF8_Blended);
  if (loader.Finish()) return &library;
  Log::Error(std::string("FontLibrary: no font library (") + SDL_GetError() +
             "); labels not yet in the label cache are not drawn");
  return nullptr;
}

}  // namespace

const FontLibrary* FontLibrary::Get() {
  static const FontLibrary* const library = Load();
  return library;
}

}  // namespace engine::sdl
