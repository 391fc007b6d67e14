// SDL itself, started for the life of the backend and shut down after everything made with it
// is gone. The picture and font libraries load when first needed (image_library.h,
// font_library.h).
#pragma once

namespace engine::sdl {

class SdlLibraries {
 public:
  SdlLibraries() = default;
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;
  ~SdlLibraries();

  // False (with one log line) when SDL itself cannot start.
  bool Start();

 private:
  bool sdlStarted_ = false;
};

}  // namespace engine::sdl
