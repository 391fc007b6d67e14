/*
 * Adds a listener to the button on the same object; it looks up the audio controller at each press
 * instead of keeping a pointer.
 */
#include "game/button_tap_sound_script.h"

#include "game/audio_controller.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"

namespace rabbit {

void ButtonTapSoundScript::Awake() {
  auto* button = gameObject().GetComponent<engine::UIButton>();
  if (!button) return;
  button->onPointerDown.push_back([] {
    AudioController::Instance.With([](AudioController& audio) { audio.PlayButtonTap(); });
  });
}

}  // namespace rabbit
