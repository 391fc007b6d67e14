#include "player/player_controller.h"

#include "game/audio_controller.h"
#include "game/run_book.h"
#include "map/land_controller.h"
#include "map/map_controller.h"
#include "map/road_cells.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/time/tween.h"
#include "player/camera_controller.h"
#include "rules/step_judgement.h"

namespace rabbit {

using engine::SpriteAnimator;
using engine::Vec3;
using engine::Vec3i;

engine::SpriteAnimator* PlayerController::animator() const {
  return animator_.Get();
}

void PlayerController::Awake() {
  animationLanding = SpriteAnimator::StringToHash("Landing");
  Instance = engine::Ref<PlayerController>(this);
  CanControl = false;
  cameraController = FindCameraController(world());
  // The rabbit's own animator comes first in its hierarchy, before the two effect animators.
  SpriteAnimator* found = gameObject().GetComponentInChildren<SpriteAnimator>(true);
  animator_ = engine::Ref<SpriteAnimator>(found);
  if (found) originalLocalPosition = found->transform().localPosition();
  targetPosition_ = transform().position();
  directionToMoveHash = {{kUp, SpriteAnimator::StringToHash("moveUp")},
                         {kDown, SpriteAnimator::StringToHash("moveDown")},
                         {kLeft, SpriteAnimator::StringToHash("moveLeft")},
                         {kRight, SpriteAnimator::StringToHash("moveRight")}};
  landed_ = false;
  StartRoutine(PlayFxImpactPuff());
}

void PlayerController::Move(Vec3i directionInt) {
  Hop(directionInt, false);
}

void PlayerController::Hop(Vec3i directionInt, bool fromQueue) {
  MapController* map = MapController::Instance.Get();
  auto trigger = directionToMoveHash.find(directionInt);
  Vec3 offset;
  if (!map || trigger == directionToMoveHash.end() ||
      !map->TryGetWorldOffset(directionInt, offset)) {
    engine::Log::Error("PlayerController.Move(): not a unit move; ignored");
    return;
  }
  RunBook::Shared().AddMove(directionInt, world().clock().time, fromQueue);
  animator_.With([&](SpriteAnimator& a) { a.SetTrigger(trigger->second); });
  movingTimer_ = moveSpeed;
  targetPosition_ = targetPosition_ + offset;
  // An earlier hop still in the air keeps going; it ends first, so the rabbit comes to rest
  // on the newest target.
  engine::Ref<PlayerController> self(this);
  world().tweens().MovePosition(gameObject(), targetPosition_, moveSpeed, [self] {
    self.With([](PlayerController& p) { p.OnMoved.Raise(); });
  });
  positionInt = positionInt + directionInt;
  cameraController.With([&](ICameraController& camera) { camera.MoveTo(targetPosition_); });
  AudioController::Instance.With(
      [&](AudioController& audio) { audio.PlayMoveSound(directionInt); });

  const rules::StepJudgement judgement = rules::JudgeStep(map->road(), ToCell(positionInt));
  if (judgement.outcome == rules::StepOutcome::OffRoad) {
    StartRoutine(Loosegame());
    return;
  }
  if (engine::GameObject* tile = map->GetLandObject(judgement.landIndex)) {
    if (auto* land = tile->GetComponent<LandController>()) land->Show(true);
  }
  if (judgement.outcome == rules::StepOutcome::EndReached) {
    moveQueue_.clear();
    Instance.With([](PlayerController& player) { player.CanControl = false; });
    StartRoutine(PlayFxVictory());
  }
}

void PlayerController::Restart(Vec3 position, Vec3i intPosition) {
  positionInt = intPosition;
  transform().SetPosition(position);
  targetPosition_ = position;
  SpriteAnimator* rabbit = animator_.Get();
  if (rabbit && rabbit->GetBool("skyfall")) {
    // Back from a fall: the rabbit drops onto the new start tile.
    rabbit->SetBool("skyfall", false);
    rabbit->transform().SetLocalPosition(originalLocalPosition);
    rabbit->Play(animationLanding);
    landed_ = false;
    StartRoutine(PlayFxImpactPuff());
  }
}

void PlayerController::Update() {
  if (!CanControl) return;
  KeyboardControl();
  SwipeControl();
  // Control may open while the rabbit is still dropping onto its first tile; what the player
  // asked for in the meantime waits for the landing rather than hopping in mid-air.
  if (!landed_) return;
  if (movingTimer_ > 0) {
    movingTimer_ -= world().clock().deltaTime;
    return;
  }
  if (!moveQueue_.empty()) {
    Hop(moveQueue_.front(), true);
    if (!moveQueue_.empty()) moveQueue_.erase(moveQueue_.begin());
  }
}

}  // namespace rabbit
