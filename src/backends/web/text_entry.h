// The page's side of the game's text fields: the phone's keyboard opens over a field while it
// asks for typed text (a hidden text box in the page, focused), and what is typed goes into the
// frame's input.
#pragma once

#include "platform/input/input.h"

namespace engine::web {

class TextEntry {
 public:
  // Moves what was typed since the last frame into `input`.
  void Drain(Input& input);
  // Called after each step: opens, moves or closes the keyboard's box as the fields asked.
  // `pixelsPerCssPixel` and `pixelHeight` place the field's pixels on the page.
  void Follow(const Input& input, float pixelsPerCssPixel, int pixelHeight);
  bool open() const { return open_; }

 private:
  bool open_ = false;
  Rect place_;
};

}  // namespace engine::web
