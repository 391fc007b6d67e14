/*
 * Drives a level as a loop of timed routines and callbacks. Awake starts the first build;
 * GenerateMapRoutine asks the map for a road, and the map's OnGenerated event leads to
 * OnMapGenerated, which places the player and calls StartGame. From there NextGame raises the
 * level and builds again, while EndGame drops it to 1 and leaves for the home scene or starts
 * over. The level is the state these steps share, and during play the score is one less than it.
 */
#include "game/game_controller.h"

#include <string>

#include "game/level_loader.h"
#include "game/run_book.h"
#include "game/ui_score.h"
#include "map/map_controller.h"
#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/storage/preferences.h"
#include "platform/time/tween.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "scenes/scene_table.h"

namespace rabbit {

using engine::Vec3;

// XOR with the same mask twice gives the value back: under a mask of 0xF0, level 3 is held as 0xF3
// and read as 3.
int GameController::CurrentLevel() const {
  return static_cast<int>(maskedLevel_ ^ levelMask_);
}

void GameController::SetCurrentLevel(int level) {
  maskedLevel_ = static_cast<std::uint32_t>(level) ^ levelMask_;
}

int GameController::GetBestScore(engine::World& world) {
  engine::Preferences* preferences = world.preferences();
  return preferences ? preferences->GetInt(PrefBest, 0) : 0;
}

void GameController::PublishBestScore(engine::World& world, int score) {
  if (engine::Preferences* preferences = world.preferences()) preferences->SetInt(PrefBest, score);
  // The run as far as it has gone is the proof of the score.
  NetworkController::Instance.With([score](NetworkController& client) {
    client.SubmitScore(score, RunBook::Shared().record());
  });
}

// Compares with the cached best_, which callers raise before they publish, so an equal score is
// not sent twice: with best_ at 7, a score of 7 fails and 8 passes.
bool GameController::MayPublish(int score) const {
  // Someone else's run, watched, is no score of this player's.
  return best_ < score && !RunBook::Shared().watched();
}

void GameController::Awake() {
  // A mask that differs from run to run and from controller to controller.
  levelMask_ =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 4) * 2654435761u;
  Instance = engine::Ref<GameController>(this);
  best_ = GetBestScore(world());
  engine::Log::Info("best " + std::to_string(best_));
  // Must follow the setting of the mask: a level stored under one mask reads as a different number
  // under another.
  SetCurrentLevel(1);
  runSeed_ = RunBook::Shared().BeginRun(world().device());
  uiScore.With([](UIScore& label) { label.SetScore(0, false); });
  MapController::Instance.With([this](MapController& map) {
    engine::Ref<GameController> self(this);
    map.OnGenerated.Subscribe([self] { self.With([](GameController& c) { c.OnMapGenerated(); }); });
  });
  cameraController = FindCameraController(world());
  // Started after the subscription above, so the first road's OnGenerated is not missed.
  StartRoutine(GenerateMapRoutine());
}

void GameController::FadeBackgroundTo(engine::Color color) {
  engine::Camera* camera = world().mainCamera();
  if (!camera) return;
  engine::Ref<engine::Camera> target(camera);
  world().tweens().AnimateColor(
      camera->gameObject(), camera->backgroundColor, color, generateFadeDelay,
      [target](engine::Color value) {
        target.With([&](engine::Camera& c) { c.backgroundColor = value; });
      });
}

// The fade and the wait begin together, so the 0.3 second fade is over before the road search
// starts at 0.5 seconds.
engine::Routine GameController::GenerateMapRoutine() {
  FadeBackgroundTo(colorBuild);
  co_await engine::WaitSeconds{generateMapDelay};
  MapController::Instance.With([](MapController& map) { map.GenerateMap(); });
  // The level's moves are timed from its road's search, as a replay times them.
  RunBook::Shared().BeginLevel(CurrentLevel(), world().clock().time);
  uiScore.With([this](UIScore& label) {
    label.SetScore("Building Level " + std::to_string(CurrentLevel()));
  });
}

void GameController::BeginGame() {
  StartRoutine(GenerateMapRoutine());
}
void GameController::GenerateMap() {
  StartRoutine(GenerateMapRoutine());
}

void GameController::OnMapGenerated() {
  FadeBackgroundTo(colorPlay);
  MapController* map = MapController::Instance.Get();
  if (!map) return;
  // The player is created for the first road and reused for later ones, so OnMoved gets one
  // subscription per player rather than one per level.
  if (!PlayerController::Instance.IsAlive()) {
    const engine::Vec3i start = map->startIntPosition;
    world().Instantiate(
        playerTovrel,
        Vec3{static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z)},
        engine::Quat{}, nullptr);
    PlayerController::Instance.With([this](PlayerController& player) {
      engine::Ref<GameController> self(this);
      player.OnMoved.Subscribe([self] { self.With([](GameController& c) { c.OnPlayerMoved(); }); });
    });
  }
  // Looked up again because the branch above may just have created the player.
  PlayerController* player = PlayerController::Instance.Get();
  engine::GameObject* startTile = map->GetLandObject(0);
  if (player && startTile)
    player->Restart(startTile->transform().position(), map->startIntPosition);
  map->HideMap();
  StartGame();
}

void GameController::StartGame() {
  // Shows the levels cleared so far: 0 on level 1, 4 on level 5.
  uiScore.With([this](UIScore& label) { label.SetScore(CurrentLevel() - 1, false); });
  PlayerController* player = PlayerController::Instance.Get();
  if (player) {
    const Vec3 at = player->transform().position();
    cameraController.With([&](ICameraController& camera) { camera.MoveTo(at); });
  }
  if (CurrentLevel() == 1) StartRoutine(DisplayTutorialHandSwipeUp());
  if (player) {
    player->gameObject().SetActive(true);
    player->CanControl = true;
  }
}

engine::Routine GameController::DisplayTutorialHandSwipeUp() {
  co_await engine::WaitSeconds{tutorialHandDelay};
  // Tested after the wait, so a move made within the 2.2 seconds keeps the hand from appearing.
  if (!isPlayerMoved_)
    tutorialHandSwipeUp.With([](engine::GameObject& hand) { hand.SetActive(true); });
}

void GameController::OnPlayerMoved() {
  if (CurrentLevel() == 1) {
    tutorialHandSwipeUp.With([](engine::GameObject& hand) { hand.SetActive(false); });
  }
  // Stays set through later levels until EndGame clears it for the next run.
  isPlayerMoved_ = true;
}

// The level just cleared is itself the score, so it is published before the level is raised:
// clearing level 5 scores 5, then level 6 is built. Control stays off until StartGame gives it
// back.
void GameController::NextGame() {
  engine::Log::Info("Finished! Next level: " + std::to_string(CurrentLevel()));
  PlayerController::Instance.With([](PlayerController& player) { player.CanControl = false; });
  if (MayPublish(CurrentLevel())) {
    best_ = CurrentLevel();
    PublishBestScore(world(), CurrentLevel());
  }
  SetCurrentLevel(CurrentLevel() + 1);
  StartRoutine(NextGameRoutine());
}

engine::Routine GameController::NextGameRoutine() {
  co_await engine::WaitSeconds{nextGameDelay};
  StartRoutine(GenerateMapRoutine());
}

void GameController::EndGame() {
  engine::Log::Info("You're dead! Restart Game");
  RunBook::Shared().EndRun();
  tutorialHandSwipeUp.With([](engine::GameObject& hand) { hand.SetActive(false); });
  // The level fallen on does not count: a fall on level 5 scores 4. NextGame has normally raised
  // best_ that far already, so this seldom publishes. It has to be read before the level returns
  // to 1.
  const int score = CurrentLevel() - 1;
  if (MayPublish(score)) {
    best_ = score;
    PublishBestScore(world(), score);
  }
  isPlayerMoved_ = false;
  SetCurrentLevel(1);
  // With no scene loader to take the player home, a new run starts here at level 1.
  if (!LevelLoader::LoadScene(kHomeSceneName)) {
    // Begins a fresh record and seed before the build, whose BeginLevel adds its level to the
    // record under way.
    runSeed_ = RunBook::Shared().BeginRun(world().device());
    StartRoutine(GenerateMapRoutine());
  }
}

}  // namespace rabbit
