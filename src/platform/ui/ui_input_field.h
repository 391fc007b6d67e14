// A one-line text entry, such as the player's name for the scores: tap it to type, tap
// elsewhere or press Enter to finish. It shows its text through a UIText on its object or below.
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/ui/ui_pointer_handler.h"

namespace engine {

class UIInputField : public Component, public UIPointerHandler {
 public:
  using TextListener = std::function<void(const std::string&)>;

  // Shown greyed while the text is empty.
  std::string placeholder;
  // A blinking caret after the text while focused, in place of the placeholder.
  bool showCaret = false;
  // Most characters (code points) the text may hold; 0 for no limit.
  int characterLimit = 0;
  // After each change a player makes by typing.
  TextListener onValueChanged;
  // When the field loses focus by a tap elsewhere or Enter.
  TextListener onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text, cut to the character limit, without calling onValueChanged.
  void SetText(std::string text);
  bool isFocused() const { return focused_; }

  void Update() override;
  // A hidden field lets go of focus quietly.
  void OnDisable() override { focused_ = false; }
  void OnPointerDown() override { focused_ = true; }
  void OnPointerUp(bool) override {}
  void OnDeselect() override { EndEdit(); }

 private:
  void Type();
  // Keeps the keyboard open over the field for another frame.
  void RequestKeyboard();
  void EndEdit();
  // Puts the text, or the greyed placeholder, on the label.
  void Show();

  std::string text_;
  bool focused_ = false;
  std::string shown_;  // reused between frames
};

}  // namespace engine
