/*
 * Rebuilds the colour runs only when the text or the rich text mode really changes, so an input
 * field can set the same mode every frame without a parse.
 */
#include "platform/ui/ui_text.h"

#include <utility>

#include "platform/ui/rich_text.h"

namespace engine {

void UIText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Reparse();
}

void UIText::SetRichText(bool richText) {
  if (richText == richText_) return;
  richText_ = richText;
  Reparse();
}

void UIText::Reparse() {
  const Color white{1, 1, 1, 1};
  if (richText_) {
    runs_ = ParseRichText(text_, white);
  } else if (text_.empty()) {
    runs_.clear();
  } else {
    runs_.assign(1, TextRun{text_, white});
  }
}

}  // namespace engine
