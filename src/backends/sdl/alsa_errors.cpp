#include "backends/sdl/alsa_errors.h"

#include <SDL.h>

namespace engine::sdl {
namespace {

// ALSA's error handler: file, line, function, error number, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void Drop(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaErrors() {
  static bool done = false;
  if (done) return;
  done = true;
  // The same library SDL's ALSA driver opens by this name. It stays loaded, so the handler
  // set here is the one SDL's probe meets.
  void* alsa = SDL_LoadObject("libasound.so.2");
  if (!alsa) {
    SDL_ClearError();
    return;
  }
  auto set =
      reinterpret_cast<SetAlsaErrorHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"));
  if (set) set(&Drop);
  SDL_ClearError();
}

}  // namespace engine::sdl
