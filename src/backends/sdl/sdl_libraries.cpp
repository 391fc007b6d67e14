#include "backends/sdl/sdl_libraries.h"

#include <SDL.h>

#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/log/log.h"

namespace engine::sdl {

SdlLibraries::~SdlLibraries() {
  if (sdlStarted_) SDL_Quit();
}

bool SdlLibraries::Start() {
#if defined(__GLIBC__)
  // Pictures' pixels are large blocks made and freed as scenes come and go. glibc would raise
  // its mapping threshold past the first one freed and serve the next from its heap, which
  // keeps what is freed there; at a fixed threshold each is a mapping of its own, given back
  // when it goes.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SdlLibraries: cannot start SDL: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  return true;
}

}  // namespace engine::sdl
