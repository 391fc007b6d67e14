// The game's sound channels played through SDL_mixer: each frame the mixer's channels are made
// to match the engine's, and one-shot clips that ended are reported back. Nothing of this
// stands between the program's start and its first frames: the mixer library loads on a thread
// of its own beside the second frame and the sound device starts with the third, so neither
// frame waits on it. A looping clip is music: it plays on the mixer's music stream, read from
// its file as it plays, so starting it costs no decoding; other clips are read whole when first
// played. While the window is hidden or minimised every channel pauses, and goes on from where
// it was when the window is back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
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
    bool streamed = false;  // on the music stream rather than a mixer channel
    int volume = -1;
  };

  void BeginLoading();
  void Start();
  bool StartDevice(int bufferSamples);
  void FollowWindow();
  void SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id);
  // Plays the channel's clip from its start; false when it cannot be played.
  bool Begin(const AudioChannel& channel, AudioMixer::ChannelId id);
  void Halt(AudioMixer::ChannelId id);
  void ApplyVolume(AudioMixer::ChannelId id);
  // Null (logged once) when the clip cannot be read.
  Mix_Chunk* Clip(const std::string& clip);
  Mix_Music* Music(const std::string& clip);
  template <class Sound, class Reader>
  Sound* Read(std::unordered_map<std::string, Sound*>& kept, const std::string& clip, Reader read);
  static int OnEvent(void* self, SDL_Event* event);

  enum class Stage { Closed, FirstFrame, Due, Loading, Started };
  Stage stage_ = Stage::Closed;
  bool headless_ = false;
  bool open_ = false;
  bool mixerStarted_ = false;
  bool hidden_ = false;
  bool minimised_ = false;
  bool paused_ = false;
  std::string dataFolder_;
  AudioMixerLibrary mix_;
  // Loads mix_; what it found is read only once it has been joined.
  std::thread loader_;
  bool loaded_ = false;
  std::string loadError_;
  std::unordered_map<std::string, Mix_Chunk*> clips_;
  std::unordered_map<std::string, Mix_Music*> music_;
  // The channel whose clip plays on the music stream, while one does.
  std::optional<AudioMixer::ChannelId> streaming_;
  std::vector<Mirrored> mirrored_;
};

}  // namespace engine::sdl
