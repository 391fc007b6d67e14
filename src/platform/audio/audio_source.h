// A sound channel on a scene object: a clip, a loop flag and a volume, played from the start or
// stopped. It takes a channel of the world's mixer when first used and gives it back when its
// object goes, so a destroyed source falls silent.
#pragma once

#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace engine {

// A sound by its path under data/, e.g. "sounds/step_up.ogg"; empty: no sound.
struct AudioClip {
  std::string path;
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class AudioSource : public Component {
 public:
  const AudioClip& clip() const { return clip_; }
  // A new clip stops the one playing.
  void SetClip(const AudioClip& clip);
  bool loop() const;
  void SetLoop(bool loop);
  float volume() const;
  void SetVolume(float volume);

  // Plays the clip from its start.
  void Play();
  void Stop();
  bool isPlaying() const;
  // What the backend is told to play; null until the source is first used.
  const AudioChannel* channelState() const;

  void OnDestroy() override;

 private:
  AudioMixer::ChannelId Channel();

  AudioClip clip_;
  std::optional<AudioMixer::ChannelId> channel_;
};

}  // namespace engine
