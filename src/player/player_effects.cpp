// The rabbit's outcome routines: the fall into the water, pulling the carrot, the landing puff.
#include "game/audio_controller.h"
#include "game/game_controller.h"
#include "map/map_controller.h"
#include "platform/anim/sprite_animator.h"
#include "player/player_controller.h"

namespace rabbit {

namespace {

// An outcome's sound, once, when there is an audio controller to play it.
void PlayOnce(engine::AudioClip AudioController::*clip) {
  // The clip is named by a pointer to member and looked up on the controller inside the call, so
  // callers never need a controller of their own.
  AudioController::Instance.With(
      [clip](AudioController& audio) { audio.PlaySound(audio.*clip, false); });
}

}  // namespace

// Hop starts this when the cell just reached is off the road. Control closes before the first
// wait, so Update neither reads input nor drains the queue during the fall; EndGame comes 1.0 +
// 2.0 = 3 seconds after the splash sequence begins.
engine::Routine PlayerController::Loosegame() {
  Instance.With([](PlayerController& player) { player.CanControl = false; });
  animator_.With([](engine::SpriteAnimator& a) { a.SetTrigger("fallToWater"); });
  PlayOnce(&AudioController::winOrLoose);
  co_await engine::WaitSeconds{fallSplashDelay};
  fxFallIntoWater.With([](engine::SpriteAnimator& a) { a.SetTrigger("PlayMe"); });
  PlayOnce(&AudioController::waterSplash);
  co_await engine::WaitSeconds{fallEndDelay};
  // Moves queued before the fall must not be hopped once control opens again.
  moveQueue_.clear();
  GameController::Instance.With([](GameController& game) { game.EndGame(); });
  // Restart tests this flag to tell a return from a fall; it then clears it and replays the
  // landing.
  animator_.With([](engine::SpriteAnimator& a) { a.SetBool("skyfall", true); });
}

engine::Routine PlayerController::PlayFxVictory() {
  co_await engine::WaitSeconds{victoryPullDelay};
  MapController::Instance.With([](MapController& map) { map.HideCarrotUnderground(); });
  animator_.With([](engine::SpriteAnimator& a) { a.SetTrigger("pullCarrot"); });
  PlayOnce(&AudioController::winOrLoose);
  co_await engine::WaitSeconds{victoryCheerDelay};
  animator_.With([](engine::SpriteAnimator& a) { a.SetTrigger("isVictory"); });
  PlayOnce(&AudioController::win);
  co_await engine::WaitSeconds{victoryNextGameDelay};
  GameController::Instance.With([](GameController& game) { game.NextGame(); });
  co_await engine::WaitSeconds{victoryIdleDelay};
  animator_.With([](engine::SpriteAnimator& a) { a.Play("Idle_Down"); });
}

// Awake and Restart clear landed_ before starting this; until it is set here, swipes are queued
// and Update holds the queue.
engine::Routine PlayerController::PlayFxImpactPuff() {
  co_await engine::WaitSeconds{impactPuffDelay};
  landed_ = true;
  fxImpactPuff.With([](engine::SpriteAnimator& a) { a.SetTrigger("PlayMe"); });
}

}  // namespace rabbit
