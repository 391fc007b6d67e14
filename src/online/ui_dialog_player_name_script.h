// The player-name dialog: OK checks the typed name against the forbidden words, then stores it
// through the leaderboard client and plays the dialog's tween backward to take it away, or
// asks again in yellow.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class TweenPlayer;
class UIButton;
class UIInputField;
class UIText;
}  // namespace engine

namespace rabbit {

class UIDialogPlayerNameScript : public engine::Component {
 public:
  // The longest name a player can type, in characters (code points).
  static constexpr int kNameLimit = 16;
  static constexpr const char* kRetryMessage = "<color=yellow>Please try again</color>";

  engine::Ref<engine::UIInputField> textPlayerName;
  engine::Ref<engine::UIText> textDescription;
  engine::Ref<engine::UIButton> buttonOk;
  engine::Ref<engine::TweenPlayer> tweenDialogPlayerName;

  // The forbidden words, in list order; read from the game's data on first use.
  static const std::vector<std::string>& forbiddenWords(const std::string& dataFolder);

  void SetPlayerNameFiltered();
};

}  // namespace rabbit
