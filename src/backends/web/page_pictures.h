// The page's pictures as the game may wait for them: decoded, on their way (fetching starts at
// the first ask), or not to be had.
#pragma once

#include "platform/render/picture_loads.h"

namespace engine::web {

class PagePictures : public PictureLoads {
 public:
  PictureState Request(const std::string& file) override;
};

}  // namespace engine::web
