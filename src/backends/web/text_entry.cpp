/*
 * Passes typed text from the page to the game and tells the page where its text box belongs.
 * Follow remembers what it last sent, so the page is called only on a change.
 */
#include "backends/web/text_entry.h"

#include <cstdlib>

extern "C" {
void rr_web_text_entry(int wanted, float left, float top, float width, float height);
char* rr_web_text_take();
}

namespace engine::web {

void TextEntry::Drain(Input& input) {
  char* typed = rr_web_text_take();
  // Null means there is no text; otherwise the string must be freed here.
  if (!typed) return;
  input.AddText(typed);
  std::free(typed);
}

void TextEntry::Follow(const Input& input, float pixelsPerCssPixel, int pixelHeight) {
  const bool wanted = input.textEntryRequested();
  const Rect place = wanted ? TopLeftPlace(input.textEntryRect(), static_cast<float>(pixelHeight),
                                           {pixelsPerCssPixel, pixelsPerCssPixel})
                            : Rect{};
  // The page makes its box the first time the keyboard is asked for.
  if (wanted == open_ && place == place_) return;
  rr_web_text_entry(wanted ? 1 : 0, place.x, place.y, place.width, place.height);
  open_ = wanted;
  place_ = place;
}

}  // namespace engine::web
