/*
 * Runs one audio source for music and one for effects behind a single instance that outlives scene
 * changes. The stored switch decides whether anything plays, but PlayMusic sets its clip even
 * while sound is off, so ToggleSound has something to start later. The fade is a routine that
 * lowers the music's volume frame by frame, and isFadingOut_ keeps StopMusic from starting a
 * second one.
 */
#include "game/audio_controller.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"
#include "scenes/scene_table.h"

namespace rabbit {

namespace {

const char* TrueOrFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

void AudioController::Awake() {
  if (Instance.IsAlive()) {
    // A scene opened again brings its own copy; the one already playing stays.
    world().Destroy(gameObject());
    return;
  }
  Instance = engine::Ref<AudioController>(this);
  world().DontDestroyOnLoad(gameObject());

  // With no preferences at all the value is taken as 1, so sound is on; a stored 0 or 2 both mean
  // off.
  const engine::Preferences* preferences = world().preferences();
  // Anything but a stored 1 is off.
  isEnabled = (preferences ? preferences->GetInt(PrefSound, 1) : 1) == 1;
  engine::Log::Info(std::string("AudioController isEnabled: ") + TrueOrFalse(isEnabled));

  // The table holds its own copies of the clips, so assigning `up` or the others after this leaves
  // the step sounds as they were.
  moveToSounds_ = {{{0, 1, 0}, up}, {{0, -1, 0}, down}, {{-1, 0, 0}, left}, {{1, 0, 0}, right}};
  PlayMusic(backgroundMusicHome, true);
}

void AudioController::PlayMusic(const engine::AudioClip& clip, bool loop) {
  audioMusic.With([&](engine::AudioSource& music) {
    music.Stop();
    // Set even while sound is off, so switching it on at the home screen plays it.
    music.SetClip(clip);
    music.SetLoop(loop);
    if (isEnabled) music.Play();
  });
}

void AudioController::PlayMusicHome() {
  PlayMusic(backgroundMusicHome, true);
}

void AudioController::PlayMusicStory() {
  PlayMusic(backgroundMusicStory, true);
}

void AudioController::StopMusic() {
  if (!isFadingOut_) StartRoutine(FadeOutMusic());
}

engine::Routine AudioController::FadeOutMusic() {
  isFadingOut_ = true;
  // Summed in double: sixty float frames of 1/60 s fall just short of a second.
  double elapsed = 0;
  while (elapsed < fadeOutDuration) {
    // With a duration of 1, 0.25 seconds elapsed gives a volume of 0.75.
    const float volume = std::clamp(static_cast<float>(1 - elapsed / fadeOutDuration), 0.0f, 1.0f);
    audioMusic.With([volume](engine::AudioSource& music) { music.SetVolume(volume); });
    co_await engine::NextFrame{};
    // Added after the wait, so the first pass sets full volume and the frame that started the fade
    // isn't counted.
    elapsed += world().clock().deltaTime;
  }
  audioMusic.With([](engine::AudioSource& music) {
    music.Stop();
    // Restored only after the stop: the old clip is not heard jumping back to full, and the next
    // one doesn't start silent.
    music.SetVolume(1);
  });
  isFadingOut_ = false;
}

void AudioController::PlaySound(const engine::AudioClip& clip, bool loop) {
  if (!isEnabled) return;
  audioSound.With([&](engine::AudioSource& sound) {
    // There is one effects channel, so a new sound cuts short the one before it.
    sound.Stop();
    sound.SetClip(clip);
    sound.SetLoop(loop);
    sound.Play();
  });
}

void AudioController::PlayMoveSound(engine::Vec3i direction) {
  if (!isEnabled) return;
  const auto found = moveToSounds_.find(direction);
  if (found != moveToSounds_.end()) PlaySound(found->second, false);
}

void AudioController::PlayButtonTap() {
  PlaySound(buttonTap, false);
}

void AudioController::ToggleSound(bool enabled) {
  isEnabled = enabled;
  if (engine::Preferences* preferences = world().preferences()) {
    preferences->SetInt(PrefSound, enabled ? 1 : 0);
    preferences->Flush();
  }
  engine::Log::Info(std::string("AudioController.ToggleSound() enabled: ") + TrueOrFalse(enabled));
  if (enabled) {
    // Elsewhere the music waits for the next scene's PlayMusic.
    const SceneEntry* scene = FindScene(world().activeSceneName());
    // A scene missing from the table is treated like one without home music: nothing is started.
    if (scene && scene->music == SceneMusic::Home) {
      audioMusic.With([](engine::AudioSource& music) { music.Play(); });
    }
  } else {
    audioSound.With([](engine::AudioSource& sound) { sound.Stop(); });
    audioMusic.With([](engine::AudioSource& music) { music.Stop(); });
  }
}

}  // namespace rabbit
