#include "platform/audio/audio.h"

#include <algorithm>

namespace engine {

void AudioMixer::Play(ChannelId id, std::string clip, bool loop, float volume) {
  if (!Valid(id)) return;
  AudioChannel& channel = channels_[id];
  channel.clip = std::move(clip);
  channel.loop = loop;
  channel.volume = std::clamp(volume, 0.0f, 1.0f);
  channel.playing = !channel.clip.empty();
  ++channel.playCount;
}

void AudioMixer::Stop(ChannelId id) {
  if (Valid(id)) channels_[id].playing = false;
}

void AudioMixer::SetVolume(ChannelId id, float volume) {
  if (Valid(id)) channels_[id].volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::MarkFinished(ChannelId id) {
  if (Valid(id) && !channels_[id].loop) channels_[id].playing = false;
}

}  // namespace engine
