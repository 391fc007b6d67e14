#include "backends/sdl/sdl_libraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "platform/log/log.h"

namespace engine::sdl {

SdlLibraries::~SdlLibraries() {
  if (fontsStarted_) TTF_Quit();
  if (imageStarted_) IMG_Quit();
  if (sdlStarted_) SDL_Quit();
}

bool SdlLibraries::Start() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SdlLibraries: cannot start SDL: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  // Vector art needs no decoder library; PNG does.
  IMG_Init(IMG_INIT_PNG);
  imageStarted_ = true;
  fontsStarted_ = TTF_Init() == 0;
  return true;
}

}  // namespace engine::sdl
