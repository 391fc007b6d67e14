// Opens a shared library with SDL_LoadObject when the game first needs it, rather than through
// the program's loader at every start, and looks up its functions by name.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/log/log.h"

namespace engine::sdl {

class LibraryLoader {
 public:
  explicit LibraryLoader(const char* file) : handle_(SDL_LoadObject(file)) {}
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  template <class Function>
  LibraryLoader& Find(const char* name, Function& out) {
    out = handle_ ? reinterpret_cast<Function>(SDL_LoadFunction(handle_, name)) : nullptr;
    if (!out) complete_ = false;
    return *this;
  }

  // Whether the library and every function asked for were found; SDL's error says what was
  // not. A library found wanting is let go. One that was found stays loaded until the process
  // ends: the libraries it brought keep state of their own that an unload would strand, and
  // unloading is only more work at exit.
  bool Finish() {
    if (handle_ && !complete_) SDL_UnloadObject(handle_);
    return handle_ && complete_;
  }

 private:
  void* handle_;
  bool complete_ = true;
};

// The process's one `Library`, its functions filled by `find(loader, library)` from `file` on
// the first call; null, with `missing` logged once, when the library falls short.
template <class Library, class Find>
const Library* LoadOnce(const char* file, const char* missing, Find find) {
  static Library library;
  LibraryLoader loader(file);
  find(loader, library);
  if (loader.Finish()) return &library;
  Log::Error(std::string(missing) + " (" + SDL_GetError() + ")");
  return nullptr;
}

}  // namespace engine::sdl
