/*
 * Fills a table of SDL_ttf function pointers from the shared library at run time, so callers go
 * through the table and must check it for null first.
 */
#include "backends/sdl/font_library.h"

#include "backends/sdl/library_loader.h"

namespace engine::sdl {

const FontLibrary* FontLibrary::Get() {
  // The static is initialised once, so a null result is kept as well and later calls do not try
  // again.
  static const FontLibrary* const library = LoadOnce<FontLibrary>(
      "libSDL2_ttf-2.0.so.0",
      "FontLibrary: no font library; labels not yet in the label cache are not drawn",
      [](LibraryLoader& loader, FontLibrary& found) {
        loader.Find("TTF_Init", found.Init)
            .Find("TTF_Quit", found.Quit)
            .Find("TTF_OpenFont", found.OpenFont)
            .Find("TTF_CloseFont", found.CloseFont)
            .Find("TTF_SetFontSize", found.SetFontSize)
            .Find("TTF_FontHeight", found.FontHeight)
            .Find("TTF_SizeUTF8", found.SizeUTF8)
            .Find("TTF_RenderUTF8_Blended", found.RenderUTF8_Blended);
      });
  return library;
}

}  // namespace engine::sdl
