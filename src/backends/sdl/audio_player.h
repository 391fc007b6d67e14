// The game's sound channels played through SDL_mixer: each frame the mixer's channels are made
// to match the engine's, and one-shot clips that ended are reported back. Nothing of this
// stands between the program's start and its first frame: the mixer library and the sound
// device start when the loop comes round for its second frame, and clips are read when first
// played. While the window is hidden or minimised every channel pauses, and goes on from where
// it was when the window is back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/sdl/audio_mixer_library.h"
#include "platform/audio/audio.h"

namespace engine::sdl {

class AudioPlayer {
 public:
  AudioPlayer() = default;
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;
  ~AudioPlayer();

  // Says how sound will play, once it starts: on the sound card, or when `headless` on SDL's
  // silent device (unless SDL_AUDIODRIVER names another, such as the disk writer). Without a
  // card it falls back to the silent device, and without even that the game runs silent.
  // Clips are read from `dataFolder`.
  void Open(bool headless, std::string dataFolder);
  // Starts, stops, pauses and sets the volume of mixer channels as the engine's channels say.
  void Sync(AudioMixer& mixer);

  // Whether a device, real or silent, takes the sound.
  bool open() const { return open_; }
  // The mixer library's functions, once started; for tests that look at what it plays.
  const AudioMixerLibrary& library() const { return mix_; }

 private:
  struct Mirrored {
    std::uint32_t playCount = 0;
    bool playing = false;
    int volume = -1;
  };

  void Start();
  bool StartDevice(int bufferSamples);
  void FollowWindow();
  void SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id);
  // Null (logged once) when the clip cannot be read.
  Mix_Chunk* Clip(const std::string& clip);
  static int OnEvent(void* self, SDL_Event* event);

  enum class Stage { Closed, FirstFrame, Due, Started };
  Stage stage_ = Stage::Closed;
  bool headless_ = false;
  bool open_ = false;
  bool mixerStarted_ = false;
  bool hidden_ = false;
  bool minimised_ = false;
  bool paused_ = false;
  std::string dataFolder_;
  AudioMixerLibrary mix_;
  std::unordered_map<std::string, Mix_Chunk*> clips_;
  std::vector<Mirrored> mirrored_;
};

}  // namespace engine::sdl
