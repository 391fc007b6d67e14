/*
 * LoadScene hands the request to the registered loader, whose LoadSceneRoutine closes the overlay,
 * swaps the scene, sets the music for it and waits for the overlay to open. The routine resumes
 * after the swap, so the loader's object must outlive the scene it came from.
 */
#include "game/level_loader.h"

#include "game/audio_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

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
  // During a transition the object must stay, because its routine still has to open the overlay;
  // the last routine to end destroys it.
  if (transitionsRunning_ == 0) world().Destroy(gameObject());
}

// The name is taken by value because it is read after the first wait, when the caller's string may
// be gone.
engine::Routine LevelLoader::LoadSceneRoutine(std::string sceneName) {
  ++transitionsRunning_;
  animator.With([](engine::SpriteAnimator& overlay) {
    overlay.gameObject().SetActive(true);
    overlay.Play(kStateStart);
  });
  co_await engine::WaitSeconds{kTransitionSeconds};
  world().LoadScene(sceneName);
  animator.With([](engine::SpriteAnimator& overlay) { overlay.SetTrigger(kTriggerEnd); });
  AudioController::Instance.With([&](AudioController& audio) {
    if (sceneName == "Home") {
      audio.PlayMusic(audio.backgroundMusicHome, true);
    } else if (sceneName == "Story") {
      audio.PlayMusic(audio.backgroundMusicStory, true);
    } else {
      audio.StopMusic();
    }
  });
  co_await engine::WaitSeconds{kTransitionSeconds};
  --transitionsRunning_;
  if (retired_ && transitionsRunning_ == 0) world().Destroy(gameObject());
}

}  // namespace rabbit
