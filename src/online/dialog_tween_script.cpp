/*
 * Plays a dialog's tween forward when the object is enabled and backward on Close, after which
 * Update deactivates the object once the tween rests at its start.
 */
#include "online/dialog_tween_script.h"

#include "platform/core/game_object.h"
#include "platform/time/tween_player.h"

namespace rabbit {

void DialogTweenScript::OnEnable() {
  // The counter is shared by all dialogs and raised first, so 0 means never shown.
  openOrder_ = ++opened_;
  tween.With([](engine::TweenPlayer& player) {
    player.SetNormalizedTime(0);
    player.PlayForward();
  });
  if (onOpen) onOpen();
}

void DialogTweenScript::Update() {
  engine::TweenPlayer* player = tween.Get();
  // A dialog without a tween is never put aside here.
  if (!player || player->enabled() || player->playsForward()) return;
  if (player->normalizedTime() <= 0) gameObject().SetActive(false);
}

void DialogTweenScript::Close() {
  tween.With([](engine::TweenPlayer& player) { player.PlayReverse(); });
}

bool DialogTweenScript::isOpen() const {
  if (!isActiveAndEnabled()) return false;
  const engine::TweenPlayer* player = tween.Get();
  return !player || player->playsForward();
}

}  // namespace rabbit
