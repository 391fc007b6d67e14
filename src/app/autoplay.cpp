#include "app/autoplay.h"

#include "game/game_controller.h"
#include "map/map_controller.h"
#include "player/player_controller.h"

namespace rabbit {

void Autoplay::Feed(engine::Input& input) {
  PlayerController* player = PlayerController::Instance.Get();
  MapController* map = MapController::Instance.Get();
  GameController* game = GameController::Instance.Get();
  if (!player || !map || !game || !player->CanControl || player->movingTimer() > 0) return;
  // Only from rest: one hop at a time, as a careful player would.
  const engine::Vec3 at = player->transform().position();
  if ((at - player->targetPosition()).Length() > 1e-4f) return;

  engine::Vec3i move;
  const int index = map->GetLandIndex(player->positionInt);
  if (game->CurrentLevel() == failAtLevel_) {
    move = kDown;  // the row below the road's start is never part of the road
  } else if (index >= 0 && index + 1 < static_cast<int>(map->landIntPositions.size())) {
    move = map->landIntPositions[index + 1] - map->landIntPositions[index];
  } else {
    return;
  }
  // A swipe of 120 pixels in the move's direction, begun and lifted within this frame.
  const engine::Vec2 from{195, 420};
  const engine::Vec2 to{from.x + 120.0f * static_cast<float>(move.x),
                        from.y + 120.0f * static_cast<float>(move.y)};
  input.AddTouch({7, engine::TouchPhase::Began, from});
  input.AddTouch({7, engine::TouchPhase::Ended, to});
}

}  // namespace rabbit
