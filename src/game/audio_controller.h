// The music and sound effects of every scene: a music channel and an effects channel, the
// stored sound switch, the step sound of each move and the music's fade-out on the way into a
// level. Made with the first scene, it stays for the whole run.
#pragma once

#include <unordered_map>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace rabbit {

class AudioController : public engine::Component {
 public:
  static inline engine::Ref<AudioController> Instance;

  static constexpr const char* PrefSound = "sound";
  static constexpr float fadeOutDuration = 1;

  // Authored in the scene.
  engine::AudioClip backgroundMusicHome;
  engine::AudioClip backgroundMusicStory;
  engine::AudioClip winOrLoose;
  engine::AudioClip win;
  engine::AudioClip waterSplash;
  engine::AudioClip up;
  engine::AudioClip down;
  engine::AudioClip left;
  engine::AudioClip right;
  engine::AudioClip buttonTap;                  // a soft tap under a finger pressing a control
  engine::Ref<engine::AudioSource> audioSound;  // one effect at a time
  engine::Ref<engine::AudioSource> audioMusic;

  bool isEnabled = false;

  bool isFadingOut() const { return isFadingOut_; }
  const std::unordered_map<engine::Vec3i, engine::AudioClip, engine::Vec3iHash>& moveToSounds()
      const {
    return moveToSounds_;
  }

  void Awake() override;

  void PlayMusic(const engine::AudioClip& clip, bool loop);
  void PlayMusicHome();
  void PlayMusicStory();
  // Fades the music out over a second; a fade already running goes on alone.
  void StopMusic();
  void PlaySound(const engine::AudioClip& clip, bool loop);
  // The step sound of a unit move; any other direction is silent.
  void PlayMoveSound(engine::Vec3i direction);
  // The tap of a pressed button, on the effects channel like any effect, so the sound switch
  // silences it too.
  void PlayButtonTap();
  void ToggleSound(bool enabled);

  engine::Routine FadeOutMusic();

 private:
  std::unordered_map<engine::Vec3i, engine::AudioClip, engine::Vec3iHash> moveToSounds_;
  bool isFadingOut_ = false;
};

}  // namespace rabbit
