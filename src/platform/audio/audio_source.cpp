/*
 * Takes a mixer channel on the first call that sets something or plays; the readers and Stop never
 * create one. Until then the readers answer with the values of a fresh channel: not looping, not
 * playing, volume 1.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/world.h"

namespace engine {

AudioMixer::ChannelId AudioSource::Channel() {
  if (!channel_) channel_ = world().audio().CreateChannel();
  return *channel_;
}

const AudioChannel* AudioSource::channelState() const {
  if (!channel_) return nullptr;
  // Points into the mixer's vector, which may move when a channel is created, so callers should
  // not keep it.
  return &world().audio().channels()[*channel_];
}

void AudioSource::SetClip(const AudioClip& clip) {
  clip_.path.assign(clip.path);
  world().audio().SetClip(Channel(), clip_.path);
}

bool AudioSource::loop() const {
  const AudioChannel* state = channelState();
  return state && state->loop;
}

void AudioSource::SetLoop(bool loop) {
  world().audio().SetLoop(Channel(), loop);
}

float AudioSource::volume() const {
  const AudioChannel* state = channelState();
  return state ? state->volume : 1.0f;
}

void AudioSource::SetVolume(float volume) {
  world().audio().SetVolume(Channel(), volume);
}

void AudioSource::Play() {
  world().audio().Play(Channel());
}

void AudioSource::Stop() {
  if (channel_) world().audio().Stop(*channel_);
}

bool AudioSource::isPlaying() const {
  const AudioChannel* state = channelState();
  return state && state->playing;
}

void AudioSource::OnDestroy() {
  if (channel_) world().audio().ReleaseChannel(*channel_);
  // The mixer may give this id to another source, which a later Stop here would otherwise silence.
  channel_.reset();
}

}  // namespace engine
