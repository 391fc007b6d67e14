// The rabbit's two input paths: arrow keys queue moves, swipes move at once.
#include <cmath>

#include "game/run_watch_script.h"
#include "map/map_controller.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "player/player_controller.h"

namespace rabbit {

const engine::Input& PlayerController::ControlInput() {
  // A watched run is steered by its record alone: the player's keys and swipes do not reach it.
  if (RunWatchScript* watch = RunWatchScript::Instance.Get()) return watch->Fingers();
  return world().input();
}

void PlayerController::KeyboardControl() {
  const engine::Input& input = ControlInput();
  // The first of the four keys found decides: one queued move per frame at most.
  if (input.GetKeyDown(engine::Key::Up)) {
    moveQueue_.push_back(kUp);
  } else if (input.GetKeyDown(engine::Key::Down)) {
    moveQueue_.push_back(kDown);
  } else if (input.GetKeyDown(engine::Key::Left)) {
    moveQueue_.push_back(kLeft);
  } else if (input.GetKeyDown(engine::Key::Right)) {
    moveQueue_.push_back(kRight);
  }
}

void PlayerController::SwipeControl() {
  for (const engine::Touch& touch : ControlInput().touches()) {
    // Once a move has won or lost, the rest of the frame's touches are not moves any more.
    if (!CanControl) return;
    if (touch.phase == engine::TouchPhase::Began) {
      fingerUp = touch.position;
      fingerDown = touch.position;
    } else if (touch.phase == engine::TouchPhase::Ended) {
      fingerDown = touch.position;
      checkSwipe();
    }
  }
}

void PlayerController::checkSwipe() {
  // Each measure writes its own log line, and the two sides of a comparison may be taken in
  // either order, so every comparison of the two axes reads them first, in the order the log
  // promises: the axis being judged, then the other.
  if (verticalMove() > swipeThreshold) {
    const float vertical = verticalMove();
    const float horizontal = horizontalValMove();
    if (vertical > horizontal) {
      if (fingerDown.y - fingerUp.y > 0) {
        OnSwipeUp();
      } else {
        OnSwipeDown();
      }
      return;
    }
  }
  if (horizontalValMove() > swipeThreshold) {
    const float horizontal = horizontalValMove();
    const float vertical = verticalMove();
    if (horizontal > vertical) {
      if (fingerDown.x - fingerUp.x > 0) {
        OnSwipeRight();
      } else {
        OnSwipeLeft();
      }
    }
  }
}

float PlayerController::verticalMove() const {
  const float value = std::fabs(fingerDown.y - fingerUp.y);
  engine::Log::Info("vertical=" + engine::FormatFloat(value));
  return value;
}

float PlayerController::horizontalValMove() const {
  const float value = std::fabs(fingerDown.x - fingerUp.x);
  engine::Log::Info("horizontal=" + engine::FormatFloat(value));
  return value;
}

void PlayerController::SwipeMove(engine::Vec3i direction) {
  if (landed_) {
    Move(direction);
  } else {
    moveQueue_.push_back(direction);
  }
}

void PlayerController::OnSwipeUp() {
  SwipeMove(kUp);
}
void PlayerController::OnSwipeDown() {
  SwipeMove(kDown);
}
void PlayerController::OnSwipeLeft() {
  SwipeMove(kLeft);
}
void PlayerController::OnSwipeRight() {
  SwipeMove(kRight);
}

}  // namespace rabbit
