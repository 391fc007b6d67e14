// Whether the screen has a picture in hand yet. A phone's page fetches and decodes each picture
// when it is first asked for, so what must show whole (a board row with its flag) asks ahead and
// waits; the desktop draws every picture at once and attaches none of this.
#pragma once

#include <string>

namespace engine {

enum class PictureState { Ready, Loading, Missing };

class PictureLoads {
 public:
  virtual ~PictureLoads() = default;
  // Starts fetching the picture file (as the sprite catalog names it) unless it is in hand or
  // known to be missing; how it stands now.
  virtual PictureState Request(const std::string& file) = 0;
};

}  // namespace engine
