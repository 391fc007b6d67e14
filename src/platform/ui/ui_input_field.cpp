/*
 * Turns the frame's typed text and key presses into edits of one UTF-8 string and mirrors it on a
 * label. While the field is focused, Update takes typing first, then Enter, then renews the
 * keyboard request; the label is refreshed whether focused or not. Listeners run in the middle of
 * this and may end the focus or destroy the field, so both are tested again between the steps.
 */
#include "platform/ui/ui_input_field.h"

#include <cstddef>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_text.h"

namespace engine {

namespace {

constexpr std::string_view kPlaceholderOpen = "<color=gray>";
constexpr std::string_view kPlaceholderClose = "</color>";
constexpr const char* kCaret = "|";
constexpr double kCaretBlinkSeconds = 0.5;

// UTF-8 bytes after a character's first have the form 10xxxxxx: in the pair C3 A9 only A9 matches.
bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t CodePointCount(const std::string& text) {
  std::size_t count = 0;
  for (char byte : text) count += IsContinuation(byte) ? 0 : 1;
  return count;
}

// Cuts `text` after `limit` code points; 0 or less keeps it all.
void LimitCodePoints(std::string& text, int limit) {
  if (limit <= 0) return;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // Meeting the start of one character too many proves the text too long: with limit 2, "abc" is
    // cut at i = 2, leaving "ab".
    if (seen++ == static_cast<std::size_t>(limit)) {
      text.resize(i);
      return;
    }
  }
}

// Pops continuation bytes until the lead byte has gone too, so no broken character stays behind.
void RemoveLastCodePoint(std::string& text) {
  while (!text.empty()) {
    const char last = text.back();
    text.pop_back();
    if (!IsContinuation(last)) return;
  }
}

}  // namespace

void UIInputField::SetText(std::string text) {
  LimitCodePoints(text, characterLimit);
  text_ = std::move(text);
  Show();
}

void UIInputField::Update() {
  if (focused_) {
    Ref<Component> self(*this);
    Type();
    if (!self.IsAlive()) return;  // a listener took the field away
    if (focused_ && world().input().GetKeyDown(Key::Enter)) EndEdit();
    if (!self.IsAlive()) return;
    if (focused_) RequestKeyboard();
  }
  Show();
}

void UIInputField::RequestKeyboard() {
  const auto* element = gameObject().GetComponent<UIElement>();
  world().input().RequestTextEntry(element ? element->screenRect() : Rect{});
}

void UIInputField::Type() {
  const Input& input = world().input();
  const std::string& typed = input.typedText();
  std::size_t count = CodePointCount(text_);
  const bool limited = characterLimit > 0;
  bool changed = false;
  for (std::size_t i = 0; i < typed.size();) {
    std::size_t end = i + 1;
    while (end < typed.size() && IsContinuation(typed[end])) ++end;
    const unsigned char lead = static_cast<unsigned char>(typed[i]);
    // Enter and Backspace arrive as keys; control characters are not text.
    const bool control = lead < 0x20 || lead == 0x7F;
    if (!control && (!limited || count < static_cast<std::size_t>(characterLimit))) {
      text_.append(typed, i, end - i);
      ++count;
      changed = true;
    }
    i = end;
  }
  // Backspace comes after the typed text, so in a full field a character typed in the same frame
  // is dropped before a place is freed.
  if (input.GetKeyDown(Key::Backspace) && !text_.empty()) {
    RemoveLastCodePoint(text_);
    changed = true;
  }
  if (changed && onValueChanged) {
    TextListener listener = onValueChanged;  // copies: the listener may replace itself
    // The listener gets its own copy, so a SetText call inside it cannot change its argument.
    listener(std::string(text_));
  }
}

void UIInputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the listener runs, so a nested EndEdit returns at once.
  focused_ = false;
  if (onEndEdit) {
    TextListener listener = onEndEdit;
    listener(std::string(text_));
  }
}

void UIInputField::Show() {
  UIText* label = gameObject().GetComponentInChildren<UIText>(true);
  if (!label) return;
  const bool typing = focused_ && showCaret;
  const bool placeholderShown = text_.empty() && !typing;
  if (placeholderShown) {
    shown_.assign(kPlaceholderOpen);
    shown_ += placeholder;
    shown_ += kPlaceholderClose;
  } else {
    // While typing, a caret blinks after the text, where the next character goes.
    const bool caretOn = static_cast<long>(world().clock().realTime / kCaretBlinkSeconds) % 2 == 0;
    shown_.assign(text_);
    // At realTime 1.2 the division gives 2, even, and the caret shows; at 1.7 it gives 3 and the
    // caret is hidden.
    shown_ += caretOn && typing ? kCaret : "";
  }
  const std::string& wanted = shown_;
  label->SetRichText(placeholderShown);  // what a player typed shows as typed, tags and all
  if (label->text() != wanted) label->SetText(wanted);
}

}  // namespace engine
