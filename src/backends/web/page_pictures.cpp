/*
 * Maps the page's numeric picture state to PictureState: positive is ready, zero still loading,
 * negative missing.
 */
#include "backends/web/page_pictures.h"

#include "backends/web/web_library.h"

namespace engine::web {

PictureState PagePictures::Request(const std::string& file) {
  const int state = rr_web_picture_state(file.c_str());
  if (state > 0) return PictureState::Ready;
  return state == 0 ? PictureState::Loading : PictureState::Missing;
}

}  // namespace engine::web
