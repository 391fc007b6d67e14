/*
 * Mix scales each music frame by NextMusicGain, lets MixVoice add the taken voices to 32-bit sums,
 * and clamps these back into the stream. The other public methods only read or set volumes, flags
 * and slots, so a change is heard from the next Mix on, where the gains lean toward it frame by
 * frame. The public methods defined here take the mutex, while Find, NextMusicGain and MixVoice
 * take none and rely on their caller holding it.
 */
#include "backends/sdl/voice_mix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::sdl {
namespace {

constexpr float kStep = 1.0f / kRampFrames;

// One step of a gain toward where it leans, landing on it exactly.
float Lean(float gain, float target) {
  // Stopping at the target lets the tests for a gain of exactly 0 come true: 0.002 leaning to 0
  // would otherwise step to about -0.0019.
  if (gain < target) return std::min(gain + kStep, target);
  return std::max(gain - kStep, target);
}

std::int32_t Scaled(std::int16_t sample, float gain) {
  return static_cast<std::int32_t>(std::lrint(static_cast<float>(sample) * gain));
}

}  // namespace

void VoiceMix::SetChannels(int channels) {
  const std::lock_guard lock(mutex_);
  channels_ = std::max(channels, 1);
}

VoiceMix::Voice* VoiceMix::Find(VoiceId voice) {
  // Free slots carry kNoVoice as their id, so without this test the search would match one of
  // them.
  if (voice == kNoVoice) return nullptr;
  for (Voice& v : voices_) {
    if (v.id == voice) return &v;
  }
  return nullptr;
}

const VoiceMix::Voice* VoiceMix::Find(VoiceId voice) const {
  return const_cast<VoiceMix*>(this)->Find(voice);
}

VoiceMix::VoiceId VoiceMix::Start(const std::int16_t* samples, std::size_t frames, bool loop,
                                  float volume) {
  const std::lock_guard lock(mutex_);
  // MixVoice reads a frame before it checks for the clip's end, so an empty clip must not get a
  // slot.
  if (!samples || frames == 0) return kNoVoice;
  const auto free =
      std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == kNoVoice; });
  if (free == voices_.end()) return kNoVoice;
  // The counter wraps from 4294967295 to 0, which means no voice, so it steps on to 1.
  if (++nextId_ == kNoVoice) ++nextId_;
  *free = Voice{nextId_, samples, frames, 0, loop, false, std::clamp(volume, 0.0f, 1.0f), 0};
  return nextId_;
}

void VoiceMix::SetVolume(VoiceId voice, float volume) {
  const std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void VoiceMix::Release(VoiceId voice) {
  const std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->released = true;
}

bool VoiceMix::Sounding(VoiceId voice) const {
  const std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

float VoiceMix::Volume(VoiceId voice) const {
  const std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && !v->released ? v->volume : 0.0f;
}

float VoiceMix::MusicVolume() const {
  const std::lock_guard lock(mutex_);
  return musicOn_ ? musicVolume_ : 0.0f;
}

void VoiceMix::StartMusic(float volume) {
  const std::lock_guard lock(mutex_);
  musicOn_ = true;
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  musicGain_ = 0;
  musicPauseLeft_ = 0;
  // A stream started during a pause is held by its starter until the pause ends.
  musicHeld_ = paused_;
}

void VoiceMix::SetMusicVolume(float volume) {
  const std::lock_guard lock(mutex_);
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void VoiceMix::ReleaseMusic() {
  const std::lock_guard lock(mutex_);
  musicOn_ = false;
}

bool VoiceMix::MusicSilent() const {
  const std::lock_guard lock(mutex_);
  return !musicOn_ && musicGain_ == 0;
}

void VoiceMix::Pause(bool paused) {
  const std::lock_guard lock(mutex_);
  // A repeated call must not clear musicPauseLeft_, or a lean under way would start over.
  if (paused == paused_) return;
  paused_ = paused;
  musicPauseLeft_ = 0;
  if (!paused) musicHeld_ = false;
}

void VoiceMix::ReleaseAll() {
  const std::lock_guard lock(mutex_);
  for (Voice& v : voices_) v.released = true;
  musicOn_ = false;
}

bool VoiceMix::Silent() const {
  const std::lock_guard lock(mutex_);
  if (musicGain_ != 0) return false;
  return std::all_of(voices_.begin(), voices_.end(), [this](const Voice& v) {
    return v.id == kNoVoice || (paused_ && v.gain == 0);
  });
}

// In a pause the gain is worked out from the starting gain and the frames left, which are counted
// down first, so the last frame gives exactly 0: from 0.8 over 1024 frames, the first gets 0.8 *
// 1023 / 1024. Otherwise it leans by single steps.
float VoiceMix::NextMusicGain() {
  if (paused_ && musicPauseFrames_ > 0) {
    if (musicPauseLeft_ > 0) --musicPauseLeft_;
    musicGain_ = musicPauseFrom_ * static_cast<float>(musicPauseLeft_) /
                 static_cast<float>(musicPauseFrames_);
  } else {
    musicGain_ = Lean(musicGain_, musicOn_ && !paused_ ? musicVolume_ : 0.0f);
  }
  return musicGain_;
}

void VoiceMix::MixVoice(Voice& voice, std::int32_t* sums, std::size_t frames) {
  const std::size_t channels = static_cast<std::size_t>(channels_);
  for (std::size_t f = 0; f < frames; ++f) {
    const float target = voice.released || paused_ ? 0.0f : voice.volume;
    voice.gain = Lean(voice.gain, target);
    if (voice.gain == 0 && target == 0) {
      // Leaned out: a stopped voice is done, a paused one holds its place.
      if (voice.released) voice.id = kNoVoice;
      return;
    }
    // The position counts frames, not samples: frame 3 in stereo begins at sample 6.
    const std::int16_t* frame = voice.samples + voice.at * channels;
    for (std::size_t c = 0; c < channels; ++c)
      sums[f * channels + c] += Scaled(frame[c], voice.gain);
    if (++voice.at == voice.frames) {
      if (!voice.loop) {
        voice.id = kNoVoice;
        return;
      }
      voice.at = 0;
    }
  }
}

bool VoiceMix::Mix(std::int16_t* stream, std::size_t frames) {
  const std::lock_guard lock(mutex_);
  const std::size_t channels = static_cast<std::size_t>(channels_);
  // With a ramp of 256 frames, buffers of 100 give a lean of 3 buffers or 300 frames, and a buffer
  // of 1024 gives all 1024. musicHeld_ keeps a finished lean from starting again.
  if (paused_ && !musicHeld_ && musicPauseLeft_ == 0) {
    // The pause leans the music out over as many whole buffers as a ramp takes, so that it
    // lands on silence at a buffer's end, where the stream is paused.
    musicPauseFrames_ = frames * ((kRampFrames + frames - 1) / frames);
    musicPauseLeft_ = musicPauseFrames_;
    musicPauseFrom_ = musicGain_;
  }
  // A stereo buffer of 5000 frames is mixed as 2048, 2048 and 904; voices keep their gain and
  // place between pieces.
  const std::size_t pieceFrames = kPieceSamples / channels;
  for (std::size_t done = 0; done < frames; done += pieceFrames) {
    const std::size_t count = std::min(pieceFrames, frames - done);
    std::int16_t* piece = stream + done * channels;
    for (std::size_t f = 0; f < count; ++f) {
      const float gain = NextMusicGain();
      for (std::size_t c = 0; c < channels; ++c) {
        sums_[f * channels + c] = Scaled(piece[f * channels + c], gain);
      }
    }
    for (Voice& voice : voices_) {
      if (voice.id != kNoVoice) MixVoice(voice, sums_.data(), count);
    }
    // Music and 16 voices at full scale reach 17 * 32768 = 557056, which fits the sums; a sum of
    // 40000 is cut to 32767 instead of wrapping to a negative sample.
    for (std::size_t i = 0; i < count * channels; ++i) {
      piece[i] = static_cast<std::int16_t>(
          std::clamp<std::int32_t>(sums_[i], std::numeric_limits<std::int16_t>::min(),
                                   std::numeric_limits<std::int16_t>::max()));
    }
  }
  if (!paused_ || musicHeld_ || musicPauseLeft_ > 0) return false;
  // True thus comes back once per pause: until Pause(false) clears the flag, later calls neither
  // lean again nor report.
  musicHeld_ = true;
  return true;
}

}  // namespace engine::sdl
