#include "backends/sdl/image_library.h"

#include <string>

#include "backends/sdl/library_loader.h"
#include "platform/log/log.h"

namespace engine::sdl {
namespace {

ImageLibrary* Load() {
  static ImageLibrary library;
  LibraryLoader loader("libSDL2_image-2.0.so.0");
  loader.Find("IMG_Load_RW", library.Load_RW)
      .Find("IMG_LoadSizedSVG_RW", library.LoadSizedSVG_RW)
      .Find("IMG_SavePNG_RW", library.SavePNG_RW);
  if (loader.Finish()) return &library;
  Log::Error(std::string("ImageLibrary: no picture library (") + SDL_GetError() +
             "); pictures not yet in the picture cache are not drawn");
  return nullptr;
}

}  // namespace

const ImageLibrary* ImageLibrary::Get() {
  static const ImageLibrary* const library = Load();
  return library;
}

}  // namespace engine::sdl
