/*
 * Sends a press of the play button to the story scene or the game scene, asking StoryController at
 * the moment of the press.
 */
#include "game/button_play_script.h"

#include "game/level_loader.h"
#include "game/story_controller.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/ui/ui_button.h"
#include "scenes/scene_table.h"

namespace rabbit {

void ButtonPlayScript::Awake() {
  if (auto* button = gameObject().GetComponent<engine::UIButton>()) {
    // The listener holds a Ref rather than a bare pointer, so a press after this component is gone
    // does nothing.
    engine::Ref<ButtonPlayScript> self(this);
    button->onPointerDown.push_back(
        [self] { self.With([](ButtonPlayScript& play) { play.OnPointerDown(); }); });
  }
}

void ButtonPlayScript::OnPointerDown() {
  engine::Log::Info("Play Pressed!");
  if (StoryController::IsStoryTime(world())) {
    LevelLoader::LoadScene(kStorySceneName);
  } else {
    LevelLoader::LoadScene(kGameSceneName);
  }
}

}  // namespace rabbit
