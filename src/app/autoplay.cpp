/*
 * Plays the game by adding touches and text to a frame's input, choosing what to do from the
 * active scene's name. On the home and story scenes it waits, then taps a button once; in the game
 * it reads the road from the map and swipes one hop at a time. The controllers are looked up
 * afresh on each call, and what lasts between frames is which control was tapped, which is being
 * waited on and since when.
 */
#include "app/autoplay.h"

#include "game/button_play_script.h"
#include "game/game_controller.h"
#include "map/map_controller.h"
#include "online/ui_dialog_player_name_script.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_input_field.h"
#include "player/player_controller.h"
#include "scenes/scene_table.h"

namespace rabbit {

namespace {

// Taps and swipes use separate finger numbers, so the two kinds of touch cannot be taken for one
// finger.
constexpr int kSwipeFinger = 7;
constexpr int kTapFinger = 8;

}  // namespace

void Autoplay::Feed(const engine::World& world, engine::Input& input) {
  const std::string& scene = world.activeSceneName();
  if (scene == kHomeSceneName) {
    // An open name dialog takes the whole frame, so play is not tapped while a name is still
    // wanted.
    if (AnswerNameDialog(world, input)) return;
    ButtonPlayScript* play = world.FindComponent<ButtonPlayScript>();
    if (play && play->isActiveAndEnabled()) TapOnce(world, *play, kHomePause, input);
  } else if (scene == kStorySceneName) {
    const engine::GameObject* next = world.Find("ContinueButton");
    auto* button = next ? next->GetComponent<engine::UIButton>() : nullptr;
    if (button && button->isActiveAndEnabled()) TapOnce(world, *button, kStoryPause, input);
  } else if (scene == kGameSceneName) {
    Feed(input);
  }
}

bool Autoplay::AnswerNameDialog(const engine::World& world, engine::Input& input) {
  UIDialogPlayerNameScript* dialog = world.FindComponent<UIDialogPlayerNameScript>();
  if (!dialog || !dialog->isActiveAndEnabled()) return false;
  engine::UIInputField* field = dialog->textPlayerName.Get();
  engine::UIButton* ok = dialog->buttonOk.Get();
  // The name goes in only while the field is empty, so it is typed once; OK is left to a later
  // frame, when the field has text.
  if (field && field->text().empty()) {
    input.AddText(kBotName);
  } else if (ok && ok->isActiveAndEnabled()) {
    TapOnce(world, *ok, kNamePause, input);
  }
  // True even when nothing was pressed this frame, since the dialog is still open.
  return true;
}

void Autoplay::TapOnce(const engine::World& world, engine::Component& control, double pause,
                       engine::Input& input) {
  const engine::Ref<engine::Component> handle(&control);
  // Only the last tapped control is remembered, so a control can be tapped again after another one
  // has been.
  if (tapped_ == handle) return;
  // A control not seen last time restarts the wait. With a pause of 1.5, one first seen at 10.0 is
  // tapped in the first frame at 11.5 or later.
  if (!(waiting_ == handle)) {
    waiting_ = handle;
    waitingSince_ = world.clock().time;
  }
  const auto* area = control.gameObject().GetComponent<engine::UIElement>();
  if (!area || world.clock().time - waitingSince_ < pause) return;
  // Marked only now that the tap is really sent; a control without a screen area or still within
  // its pause is tried again next frame.
  tapped_ = handle;
  const engine::Rect rect = area->screenRect();
  const engine::Vec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
  input.AddTouch({kTapFinger, engine::TouchPhase::Began, middle});
  input.AddTouch({kTapFinger, engine::TouchPhase::Ended, middle});
}

void Autoplay::Feed(engine::Input& input) {
  PlayerController* player = PlayerController::Instance.Get();
  MapController* map = MapController::Instance.Get();
  GameController* game = GameController::Instance.Get();
  if (!player || !map || !game || !player->CanControl || !player->landed() ||
      player->movingTimer() > 0)
    return;
  // Only from rest: one hop at a time, as a careful player would.
  const engine::Vec3 at = player->transform().position();
  // The small tolerance absorbs floating-point error in the position; a rabbit further than that
  // from its target is still on its way.
  if ((at - player->targetPosition()).Length() > 1e-4f) return;

  engine::Vec3i move;
  const int index = map->GetLandIndex(player->positionInt);
  if (game->CurrentLevel() == failAtLevel_) {
    // Chosen before the road is looked at, so the fall does not depend on where the rabbit stands.
    move = kDown;  // the row below the road's start is never part of the road
  } else if (index >= 0 && index + 1 < static_cast<int>(map->landIntPositions.size())) {
    // The difference of neighbouring cells is the hop: from (2, 5) to (3, 5) it is one step in x.
    // On the last cell, or off the road, there is no next cell and no swipe.
    move = map->landIntPositions[index + 1] - map->landIntPositions[index];
  } else {
    return;
  }
  // A swipe of 120 pixels in the move's direction, begun and lifted within this frame.
  const engine::Vec2 from{195, 420};
  // A move of +1 in x ends the swipe at (315, 420), and one of -1 in y at (195, 300).
  const engine::Vec2 to{from.x + 120.0f * static_cast<float>(move.x),
                        from.y + 120.0f * static_cast<float>(move.y)};
  input.AddTouch({kSwipeFinger, engine::TouchPhase::Began, from});
  input.AddTouch({kSwipeFinger, engine::TouchPhase::Ended, to});
}

}  // namespace rabbit
