// The rabbit: its hops from cell to cell, the rules that judge each cell it reaches, the arrow
// keys and swipes that steer it, and the effects of a win, a fall and a landing.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"
#include "rules/level_times.h"

namespace engine {
class Input;
class SpriteAnimator;
}  // namespace engine

namespace rabbit {

class ICameraController;

class PlayerController : public engine::Component {
 public:
  static inline engine::Ref<PlayerController> Instance;

  // Seconds between the steps of the outcome routines: the fall (splash, then the run ends),
  // the carrot (pulled, cheered, the win handed over, back to idle) and the landing's puff.
  static constexpr float fallSplashDelay = 1.0f;
  static constexpr float fallEndDelay = 2.0f;
  static constexpr float victoryPullDelay = 0.2f;
  static constexpr float victoryCheerDelay = 0.8f;
  static constexpr float victoryNextGameDelay = 0.3f;
  static constexpr float victoryIdleDelay = 0.8f;
  static constexpr float impactPuffDelay = 0.95f;

  bool CanControl = false;
  float moveSpeed = rules::kHopSeconds;  // seconds of one hop, and the spacing of queued moves
  float swipeThreshold = 50;             // screen pixels
  engine::Ref<engine::SpriteAnimator> fxImpactPuff;
  engine::Ref<engine::SpriteAnimator> fxFallIntoWater;
  engine::Vec3i positionInt;
  engine::Event OnMoved{*this};
  engine::Vec2 fingerDown;
  engine::Vec2 fingerUp;

  void Awake() override;
  void Update() override;

  void Restart(engine::Vec3 position, engine::Vec3i intPosition);
  void Move(engine::Vec3i directionInt);

  const std::vector<engine::Vec3i>& moveQueue() const { return moveQueue_; }
  engine::Vec3 targetPosition() const { return targetPosition_; }
  float movingTimer() const { return movingTimer_; }
  // False from the moment the rabbit starts its drop onto the start tile (its first landing,
  // or its return after a fall) until it touches the tile.
  bool landed() const { return landed_; }
  engine::SpriteAnimator* animator() const;

 private:
  // Input: keyboard into the queue, swipes straight into Move.
  const engine::Input& ControlInput();
  void KeyboardControl();
  void SwipeControl();
  void checkSwipe();
  float verticalMove() const;
  float horizontalValMove() const;
  void OnSwipeUp();
  void OnSwipeDown();
  void OnSwipeLeft();
  void OnSwipeRight();
  // A swipe hops at once; made while the rabbit is still dropping onto its tile, it waits in
  // the queue and is the first hop after the landing.
  void SwipeMove(engine::Vec3i direction);

  // Move, with the way it came: from the keyboard's queue, or at once from a swipe.
  void Hop(engine::Vec3i directionInt, bool fromQueue);

  // Effects and outcomes.
  engine::Routine Loosegame();
  engine::Routine PlayFxVictory();
  engine::Routine PlayFxImpactPuff();

  engine::Ref<ICameraController> cameraController;
  engine::Ref<engine::SpriteAnimator> animator_;
  engine::Vec3 originalLocalPosition;
  std::unordered_map<engine::Vec3i, int, engine::Vec3iHash> directionToMoveHash;
  std::vector<engine::Vec3i> moveQueue_;
  float movingTimer_ = 0;
  int animationLanding = 0;
  engine::Vec3 targetPosition_;
  bool landed_ = false;
};

}  // namespace rabbit
