// The whole "Game" scene, opened in a test world and stepped frame by frame, with a few readers
// for what a player would see: the label, the tutorial hand, whether the rabbit may move.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/game_controller.h"
#include "map/map_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "support/test_world.h"

namespace testing_support {

class GameSceneRun {
 public:
  // `storedBest` is written to the preferences first, as a player's earlier runs would have.
  explicit GameSceneRun(std::optional<int> storedBest = std::nullopt) {
    if (storedBest) {
      tw.preferences->SetInt("best", *storedBest);
      tw.preferences->Flush();
    }
    tw.world.RegisterScene("Game", rabbit::BuildGameScene);
    tw.world.LoadScene("Game");
    tw.Step();
  }

  rabbit::GameController& game() const { return *rabbit::GameController::Instance.Get(); }
  rabbit::MapController& map() const { return *rabbit::MapController::Instance.Get(); }
  rabbit::PlayerController* rabbit() const { return rabbit::PlayerController::Instance.Get(); }
  bool playing() const { return rabbit() && rabbit()->CanControl; }

  std::string label() const {
    const auto* text = tw.world.FindComponent<engine::UIText>();
    return text ? text->text() : std::string();
  }
  bool handShown() const {
    const engine::GameObject* hand = tw.world.Find("TutorialHandSwipeUp");
    return hand && hand->activeSelf();
  }

  // Steps until the rabbit may move; false if that takes longer than `seconds`.
  bool StepUntilPlaying(double seconds = 20) {
    return tw.StepUntil([this] { return playing(); }, static_cast<int>(seconds * 60));
  }
  // Steps until the rabbit may move and stands on its tile, so a move hops at once.
  bool StepUntilLanded(double seconds = 20) {
    return tw.StepUntil([this] { return playing() && rabbit()->landed(); },
                        static_cast<int>(seconds * 60));
  }
  // Steps one frame at a time, at most `maxFrames`, until `done()` holds; the number of frames
  // stepped, or nothing when it never held.
  template <class Predicate>
  std::optional<int> FramesUntil(Predicate done, int maxFrames) {
    for (int frames = 0; frames <= maxFrames; ++frames) {
      if (done()) return frames;
      tw.Step();
    }
    return std::nullopt;
  }
  // The next arrow key, pressed in the coming frame.
  void Press(engine::Key key) { tw.input.Key(tw.nextFrame(), key); }

  TestWorld tw;
};

}  // namespace testing_support
