// SDL and its picture and font libraries, started for the life of the backend and shut down
// after everything made with them is gone.
#pragma once

namespace engine::sdl {

class SdlLibraries {
 public:
  SdlLibraries() = default;
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;
  ~SdlLibraries();

  // False (with one log line) when SDL itself cannot start; a missing font library only
  // costs the texts, logged when they are drawn.
  bool Start();

 private:
  bool sdlStarted_ = false;
  bool imageStarted_ = false;
  bool fontsStarted_ = false;
};

}  // namespace engine::sdl
