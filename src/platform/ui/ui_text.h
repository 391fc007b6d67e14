// A label of the interface: the score, the level number, a button's caption.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_element.h"

namespace engine {

class UIText : public UIElement {
 public:
  float fontSize = 24;  // reference pixels
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  TextOverflow overflow = TextOverflow::Shrink;
  // Cut with "…", this many letters (code points) at the end of the text are never cut: the
  // cut falls before them, so a mark after a name always shows. A text that is all end is cut
  // as any other.
  std::size_t uncutEnd = 0;

  // Labels let touches through to what lies under them.
  UIText() { raycastTarget = false; }

  void SetText(std::string text);
  const std::string& text() const { return text_; }
  // With rich text off the text shows exactly as written, tags and all: what a player types
  // must not turn into colours.
  void SetRichText(bool richText);
  bool richText() const { return richText_; }

  // The text split into colour runs, starting in white (the element's colour tints them all);
  // read again only when the text changes.
  const std::vector<TextRun>& runs() const { return runs_; }

 private:
  void Reparse();

  std::string text_;
  bool richText_ = true;
  std::vector<TextRun> runs_;
};

}  // namespace engine
