/*
 * Writes the score a comic needs and lifts its cover when the best score is at least that, checked
 * once at Start.
 */
#include "game/comic_unlock.h"

#include <string>

#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

void ComicUnlock::Start() {
  textUnlock.With([this](engine::UIText& text) {
    text.SetText("Unlock after " + std::to_string(requiredScore));
  });
  if (GameController::GetBestScore(world()) >= requiredScore) {
    cover.With([](engine::GameObject& veil) { veil.SetActive(false); });
  }
}

}  // namespace rabbit
