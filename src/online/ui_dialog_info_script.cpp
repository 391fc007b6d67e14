/*
 * Copies the client's player name into the dialog's text field once, on Awake; without a client
 * the field stays untouched.
 */
#include "online/ui_dialog_info_script.h"

#include "online/network_controller.h"
#include "platform/ui/ui_input_field.h"

namespace rabbit {

void UIDialogInfoScript::Awake() {
  NetworkController* client = NetworkController::Instance.Get();
  if (!client) return;
  textPlayerName.With(
      [client](engine::UIInputField& field) { field.SetText(client->playerName()); });
}

}  // namespace rabbit
