// The game's sounds mixed sample by sample on top of the music stream, so nothing that starts,
// stops, pauses or changes its volume ever jumps: a jump from a sounding sample to silence is a
// click. Each clip plays on a voice whose gain leans toward its volume by at most a full swing
// over kRampFrames; the music stream's gain leans the same way. A stopped voice leans out and is
// then freed, a paused one leans out and holds its place, and a pause of the music leans out
// over whole buffers so that the stream can be paused at a buffer's end and go on from the very
// sample after. Mix runs on the audio thread, the rest on the game's; a mutex keeps them apart
// and nothing here allocates once made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace engine::sdl {

// 5.8 ms at 44.1 kHz: short enough to sound like a start or a stop, long enough that a
// full-scale sample steps by at most 128 on its way to silence.
inline constexpr int kRampFrames = 256;

class VoiceMix {
 public:
  using VoiceId = std::uint32_t;  // 0: no voice
  static constexpr VoiceId kNoVoice = 0;

  // Interleaved 16-bit samples with `channels` to a frame, as the device takes them.
  explicit VoiceMix(int channels = 2) : channels_(channels) {}
  void SetChannels(int channels);

  // Plays `frames` frames of `samples` (kept by the caller while the voice sounds) from their
  // start; kNoVoice when every voice is taken.
  VoiceId Start(const std::int16_t* samples, std::size_t frames, bool loop, float volume);
  void SetVolume(VoiceId voice, float volume);
  // Leans the voice out; it is freed once silent.
  void Release(VoiceId voice);
  // Until its clip has ended or its release has gone silent.
  bool Sounding(VoiceId voice) const;
  // The volume it leans toward while it sounds; 0 once it does not.
  float Volume(VoiceId voice) const;
  float MusicVolume() const;

  // The music stream starts from its beginning: its gain leans in from nothing.
  void StartMusic(float volume);
  void SetMusicVolume(float volume);
  void ReleaseMusic();
  // Released and leaned out: the stream can be halted without a sound.
  bool MusicSilent() const;

  // Everything leans out and holds, or leans back in from where it held. The music's hold is
  // the caller's to make: Mix says when.
  void Pause(bool paused);
  // Stops every voice and the music, as at exit.
  void ReleaseAll();
  // Nothing sounds any more.
  bool Silent() const;

  // Scales the music already in `stream` and adds every voice to it. True when the music has
  // leaned out for a pause at this buffer's end: the stream must be paused before the next.
  bool Mix(std::int16_t* stream, std::size_t frames);

 private:
  struct Voice {
    VoiceId id = kNoVoice;
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    std::size_t at = 0;  // the next frame to play
    bool loop = false;
    bool released = false;
    float volume = 1;
    float gain = 0;
  };
  static constexpr std::size_t kVoices = 16;

  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  float NextMusicGain();
  void MixVoice(Voice& voice, std::int32_t* sums, std::size_t frames);

  mutable std::mutex mutex_;
  int channels_;
  std::array<Voice, kVoices> voices_{};
  VoiceId nextId_ = 0;
  bool paused_ = false;
  // The music stream's gain and where it leans.
  bool musicOn_ = false;
  float musicVolume_ = 1;
  float musicGain_ = 0;
  // A pause's lean over whole buffers: from which gain, over how many frames, how many are
  // left, and whether the stream already holds.
  float musicPauseFrom_ = 0;
  std::size_t musicPauseFrames_ = 0;
  std::size_t musicPauseLeft_ = 0;
  bool musicHeld_ = false;
  // The mix's sums for one buffer; longer buffers are mixed in pieces.
  static constexpr std::size_t kPieceSamples = 4096;
  std::array<std::int32_t, kPieceSamples> sums_{};
};

}  // namespace engine::sdl
