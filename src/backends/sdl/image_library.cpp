/*
 * Fills one process-wide table of SDL_image function pointers through LoadOnce; the static local
 * keeps the outcome, so a failed load is not tried again and later calls return the same null.
 */
#include "backends/sdl/image_library.h"

#include "backends/sdl/library_loader.h"

namespace engine::sdl {

const ImageLibrary* ImageLibrary::Get() {
  static const ImageLibrary* const library = LoadOnce<ImageLibrary>(
      "libSDL2_image-2.0.so.0",
      "ImageLibrary: no picture library; pictures not yet in the picture cache are not drawn",
      [](LibraryLoader& loader, ImageLibrary& found) {
        loader.Find("IMG_Load_RW", found.Load_RW)
            .Find("IMG_LoadSizedSVG_RW", found.LoadSizedSVG_RW)
            .Find("IMG_SavePNG_RW", found.SavePNG_RW);
      });
  return library;
}

}  // namespace engine::sdl
