/*
 * Starts SDL with only its event subsystem, and shuts down the whole of SDL on destruction if that
 * start succeeded.
 */
#include "backends/sdl/sdl_libraries.h"

#include <SDL.h>

#include <string>

#include "platform/log/log.h"

namespace engine::sdl {

SdlLibraries::~SdlLibraries() {
  if (sdlStarted_) SDL_Quit();
}

bool SdlLibraries::Start() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SdlLibraries: cannot start SDL: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  return true;
}

}  // namespace engine::sdl
