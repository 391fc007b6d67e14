// The game's sound channels played through SDL_mixer: each frame the player is made to match
// the engine's channels, and one-shot clips that ended are reported back. Nothing of this
// stands between the program's start and its first frames: the mixer library loads on a thread
// of its own beside the second frame and the sound device starts with the third, so neither
// frame waits on it. A looping clip is music: it plays on the mixer's music stream, read from
// its file as it plays, so starting it costs no decoding; other clips are read whole when first
// played, and mixed on top of the music by the player's own voices. Nothing starts, stops or
// pauses in one sample: each leans in or out over a few milliseconds (see VoiceMix), and the
// next music begins once the last has leaned out. While the window is hidden or minimised
// every channel pauses, and goes on from where it was when the window is back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backends/sdl/audio_mixer_library.h"
#include "backends/sdl/voice_mix.h"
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
  // Whether a channel's clip still sounds, whether on the music stream, and at what volume;
  // for tests.
  bool Sounding(AudioMixer::ChannelId id) const;
  bool Streamed(AudioMixer::ChannelId id) const;
  float Volume(AudioMixer::ChannelId id) const;

 private:
  struct Mirrored {
    std::uint32_t playCount = 0;
    bool playing = false;
    bool streamed = false;  // on the music stream rather than a voice
    bool due = false;       // to begin as soon as it can
    VoiceMix::VoiceId voice = VoiceMix::kNoVoice;
    float volume = -1;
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
  // Leans everything out before the device closes.
  void FallSilent();
  // Null (logged once) when the clip cannot be read.
  Mix_Chunk* Clip(const std::string& clip);
  Mix_Music* Music(const std::string& clip);
  template <class Sound, class Reader>
  Sound* Read(std::unordered_map<std::string, Sound*>& kept, const std::string& clip, Reader read);
  static int OnEvent(void* self, SDL_Event* event);
  // The mixer's last word on each buffer, on the audio thread.
  static void OnMixed(void* self, Uint8* stream, int bytes);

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
  int channels_ = 2;  // samples to a frame, as the device took them
  VoiceMix voices_;
  // The channel whose clip plays on the music stream, while one does.
  std::optional<AudioMixer::ChannelId> streaming_;
  // The stream's last music is leaning out; it is halted once silent.
  bool musicReleasing_ = false;
  std::vector<Mirrored> mirrored_;
};

}  // namespace engine::sdl
