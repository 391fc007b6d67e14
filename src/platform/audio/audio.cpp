/*
 * Keeps channels in a vector indexed by id and recycles released ids through a second list. Calls
 * only change plain fields, and an id out of range is ignored.
 */
#include "platform/audio/audio.h"

#include <algorithm>

namespace engine {

AudioMixer::ChannelId AudioMixer::CreateChannel() {
  if (released_.empty()) {
    channels_.emplace_back();
    return channels_.size() - 1;
  }
  // Last released, first reused: after releasing 2 and then 5, the next channel is 5.
  const ChannelId id = released_.back();
  released_.pop_back();
  // Keeps the play count, so a backend still sees a new play on the reused channel.
  const std::uint32_t playCount = channels_[id].playCount;
  channels_[id] = AudioChannel{};
  channels_[id].playCount = playCount;
  return id;
}

void AudioMixer::ReleaseChannel(ChannelId id) {
  // An id listed twice would later be handed to two owners, who would then share one channel.
  if (!Valid(id) || std::find(released_.begin(), released_.end(), id) != released_.end()) return;
  Stop(id);
  released_.push_back(id);
}

void AudioMixer::Play(ChannelId id) {
  if (!Valid(id)) return;
  AudioChannel& channel = channels_[id];
  // With an empty clip the play count still rises, but playing becomes false.
  channel.playing = !channel.clip.empty();
  ++channel.playCount;
}

void AudioMixer::Play(ChannelId id, std::string clip, bool loop, float volume) {
  if (!Valid(id)) return;
  channels_[id].clip = std::move(clip);
  channels_[id].loop = loop;
  // Goes through SetVolume for its clamp, so 1.5 is stored as 1.
  SetVolume(id, volume);
  Play(id);
}

void AudioMixer::Stop(ChannelId id) {
  if (Valid(id)) channels_[id].playing = false;
}

void AudioMixer::SetClip(ChannelId id, std::string_view clip) {
  if (!Valid(id)) return;
  Stop(id);
  channels_[id].clip.assign(clip);
}

void AudioMixer::SetLoop(ChannelId id, bool loop) {
  if (Valid(id)) channels_[id].loop = loop;
}

void AudioMixer::SetVolume(ChannelId id, float volume) {
  if (Valid(id)) channels_[id].volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::MarkFinished(ChannelId id) {
  if (Valid(id) && !channels_[id].loop) channels_[id].playing = false;
}

}  // namespace engine
