// The game's sound channels played through SDL_mixer: each frame the mixer's channels are made
// to match the engine's, and one-shot clips that ended are reported back.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"

namespace engine::sdl {

class AudioPlayer {
 public:
  AudioPlayer() = default;
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;
  ~AudioPlayer();

  // Opens the sound device; without one (or when headless) sounds play into a silent device,
  // and without even that the game runs silent. Clips are read from `dataFolder`.
  void Open(bool headless, std::string dataFolder);
  // Starts, stops and sets the volume of mixer channels as the engine's channels say.
  void Sync(AudioMixer& mixer);

  // Whether a device, real or silent, takes the sound.
  bool open() const { return open_; }

 private:
  struct Mirrored {
    std::uint32_t playCount = 0;
    bool playing = false;
    int volume = -1;
  };

  bool StartDevice(int bufferSamples);
  void SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id);
  // Null (logged once) when the clip cannot be read.
  Mix_Chunk* Clip(const std::string& clip);

  bool open_ = false;
  bool mixerStarted_ = false;
  std::string dataFolder_;
  std::unordered_map<std::string, Mix_Chunk*> clips_;
  std::vector<Mirrored> mirrored_;
};

}  // namespace engine::sdl
