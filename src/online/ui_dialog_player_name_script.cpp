/*
 * Takes the typed name out of the dialog and hands it to the leaderboard client once no forbidden
 * word is found in it. A refused name leaves the dialog up with the retry text, so the player can
 * edit and confirm again.
 */
#include "online/ui_dialog_player_name_script.h"

#include "online/forbidden_words.h"
#include "online/network_controller.h"
#include "platform/core/world.h"
#include "platform/device/device_info.h"
#include "platform/log/log.h"
#include "platform/storage/data_assets.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

const std::vector<std::string>& UIDialogPlayerNameScript::forbiddenWords(
    const std::string& dataFolder) {
  return LoadForbiddenWords(dataFolder);
}

void UIDialogPlayerNameScript::SetPlayerNameFiltered() {
  engine::UIInputField* field = textPlayerName.Get();
  const std::string name = field ? field->text() : std::string();
  engine::DeviceInfo* device = world().device();
  const std::string lower = device ? device->ToLower(name) : name;
  // The list is matched against two forms of the name, one lower-cased by the device and one
  // folded for the filter. Without a device the name stands in for its lower-case form as typed.
  if (std::optional<std::string> word = FirstForbiddenWord(
          forbiddenWords(world().assets().folder()), lower, FoldForWordFilter(name))) {
    engine::Log::Info("UIDialogPlayerNameScript.VerifyName(" + name +
                      ") Forbidden word detected: " + *word);
    textDescription.With([](engine::UIText& text) { text.SetText(kRetryMessage); });
    return;
  }
  engine::Log::Info("UIDialogPlayerNameScript.VerifyName(" + name + ") is valid");
  NetworkController* client = NetworkController::Instance.Get();
  // Without a client nothing is stored, and the dialog stays up because the closing tween comes
  // after SetPlayerName.
  if (!client) return;
  client->SetPlayerName(name);
  tweenDialogPlayerName.With([](engine::TweenPlayer& tween) { tween.PlayReverse(); });
}

}  // namespace rabbit
