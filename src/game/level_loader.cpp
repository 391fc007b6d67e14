/*
 * Runs a scene change as a routine: the overlay starts closing, half a second later the scene is
 * changed and its music chosen, and the overlay then opens. The loader outlives scene changes, so
 * a newly started one takes over Instance and retires its predecessor. A retired loader that still
 * has a transition running is destroyed at the end of its last one, which transitionsRunning_
 * tracks.
 */
#include "game/level_loader.h"

#include "game/audio_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "scenes/scene_table.h"

namespace rabbit {

bool LevelLoader::LoadScene(const std::string& sceneName) {
  LevelLoader* loader = Instance.Get();
  if (!loader) return false;
  loader->StartRoutine(loader->LoadSceneRoutine(sceneName));
  return true;
}

void LevelLoader::Start() {
  LevelLoader* previous = Instance.Get();
  Instance = engine::Ref<LevelLoader>(this);
  world().DontDestroyOnLoad(gameObject());
  if (previous && previous != this) previous->Retire();
}

void LevelLoader::Retire() {
  retired_ = true;
  if (transitionsRunning_ == 0) world().Destroy(gameObject());
}

// The name is taken by value because the routine outlives the caller's string.
engine::Routine LevelLoader::LoadSceneRoutine(std::string sceneName) {
  ++transitionsRunning_;
  animator.With([](engine::SpriteAnimator& overlay) {
    overlay.gameObject().SetActive(true);
    overlay.Play(kStateStart);
  });
  co_await engine::WaitSeconds{kTransitionSeconds};
  world().LoadScene(sceneName);
  animator.With([](engine::SpriteAnimator& overlay) { overlay.SetTrigger(kTriggerEnd); });
  const SceneEntry* scene = FindScene(sceneName);
  AudioController::Instance.With([scene](AudioController& audio) {
    // A scene missing from the table counts as FadeOut, so the music stops.
    switch (scene ? scene->music : SceneMusic::FadeOut) {
      case SceneMusic::Home:
        audio.PlayMusic(audio.backgroundMusicHome, true);
        break;
      case SceneMusic::Story:
        audio.PlayMusic(audio.backgroundMusicStory, true);
        break;
      case SceneMusic::FadeOut:
        audio.StopMusic();
        break;
    }
  });
  co_await engine::WaitSeconds{kTransitionSeconds};
  --transitionsRunning_;
  if (retired_ && transitionsRunning_ == 0) world().Destroy(gameObject());
}

}  // namespace rabbit
