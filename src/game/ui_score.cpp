#include "game/ui_score.h"

#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/storage/preferences.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

void UIScore::Start() {
  // Runs after every creation step of the scene, so it overwrites the controller's 0 before
  // the first frame is drawn.
  SetScore("Best: " + std::to_string(GameController::GetBestScore(world())));
  zoomTween = engine::Ref<engine::TweenPlayer>(gameObject().GetComponent<engine::TweenPlayer>());
}

void UIScore::SetScore(int score, bool zoomEffect) {
  SetScore(std::to_string(score));
  if (zoomEffect) {
    zoomTween.With([](engine::TweenPlayer& tween) {
      tween.SetNormalizedTime(0);
      tween.PlayForward();
    });
  }
}

void UIScore::SetScore(const std::string& text) {
  textScore.With([&](engine::UIText& label) { label.SetText(text); });
}

}  // namespace rabbit
