/*
 * Keeps the button's picture in step with AudioController's switch: Start draws the current state
 * and hooks the release, and OnPointerUp draws the opposite state and applies it. With no
 * AudioController the off face shows and a release changes nothing.
 */
#include "game/toggle_sound_script.h"

#include "game/audio_controller.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"

namespace rabbit {

void ToggleSoundScript::Start() {
  image = gameObject().GetComponent<engine::UIImage>();
  const AudioController* audio = AudioController::Instance.Get();
  const bool on = audio && audio->isEnabled;
  image.With([&](engine::UIImage& face) { face.SetSprite(on ? spriteSoundOn : spriteSoundOff); });
  if (auto* button = gameObject().GetComponent<engine::UIButton>()) {
    engine::Ref<ToggleSoundScript> self(this);
    button->onPointerUp.push_back(
        [self] { self.With([](ToggleSoundScript& script) { script.OnPointerUp(); }); });
  }
}

void ToggleSoundScript::OnPointerUp() {
  AudioController* audio = AudioController::Instance.Get();
  if (!audio) return;
  // Worked out once, before the switch changes, so the face and the sound get the same value.
  const bool turnOn = !audio->isEnabled;
  image.With(
      [&](engine::UIImage& face) { face.SetSprite(turnOn ? spriteSoundOn : spriteSoundOff); });
  audio->ToggleSound(turnOn);
}

}  // namespace rabbit
