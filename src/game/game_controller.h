// The level life cycle of the "Game" scene: the road is built, the rabbit set on it, the road
// hidden and control handed over; a win advances the level, a fall ends the run. It holds the
// level and the best score, and fades the background between building and playing.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"

namespace rabbit {

class ICameraController;
class UIScore;

class GameController : public engine::Component {
 public:
  static inline engine::Ref<GameController> Instance;

  static constexpr const char* PrefBest = "best";
  // Seconds: each background fade; from a build's fade to its road search; from play start to
  // the tutorial hand; from a win to the next build.
  static constexpr float generateFadeDelay = 0.3f;
  static constexpr float generateMapDelay = 0.5f;
  static constexpr float tutorialHandDelay = 2.2f;
  static constexpr float nextGameDelay = 0.1f;

  // Authored in the scene.
  engine::Ref<UIScore> uiScore;
  engine::Color colorBuild;
  engine::Color colorPlay;
  engine::Ref<engine::GameObject> tutorialHandSwipeUp;
  engine::ObjectTemplate playerTovrel;

  int CurrentLevel() const;
  void SetCurrentLevel(int level);
  // The seed every road of the current run is searched from; a new run takes a new one.
  std::uint64_t runSeed() const { return runSeed_; }
  void SetRunSeed(std::uint64_t seed) { runSeed_ = seed; }
  int best() const { return best_; }
  bool isPlayerMoved() const { return isPlayerMoved_; }

  static int GetBestScore(engine::World& world);
  // Stores a new best score and submits it, with the record of the run under way, to the
  // leaderboard client, when one is registered.
  static void PublishBestScore(engine::World& world, int score);

  void Awake() override;

  void NextGame();
  void EndGame();
  void BeginGame();
  void GenerateMap();
  void OnMapGenerated();
  void OnPlayerMoved();
  void StartGame();

  engine::Routine GenerateMapRoutine();
  engine::Routine DisplayTutorialHandSwipeUp();
  engine::Routine NextGameRoutine();

 private:
  void FadeBackgroundTo(engine::Color color);
  // `score` is a new best of this player's own run.
  bool MayPublish(int score) const;

  // The level is only ever held masked, so a memory scanner finds no plain level number.
  std::uint32_t levelMask_ = 0;
  std::uint32_t maskedLevel_ = 0;
  std::uint64_t runSeed_ = 0;
  int best_ = 0;
  engine::Ref<ICameraController> cameraController;
  bool isPlayerMoved_ = false;
};

}  // namespace rabbit
