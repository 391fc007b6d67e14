// Sound channels as plain state: clip, loop flag, volume, playing. The game writes them; the
// SDL backend plays what they say and the null backend leaves them readable for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioChannel {
  std::string clip;  // path under data/, e.g. "sounds/step_up.ogg"; empty: nothing
  bool loop = false;
  float volume = 1;  // 0 to 1
  bool playing = false;
  std::uint32_t playCount = 0;  // rises on every Play, so a backend restarts the same clip
};

class AudioMixer {
 public:
  using ChannelId = std::size_t;

  // A fresh channel: no clip, not looping, full volume. Released channels are handed out again.
  ChannelId CreateChannel();
  // Stops the channel and gives it back.
  void ReleaseChannel(ChannelId id);

  // Plays the channel's clip from its start.
  void Play(ChannelId id);
  // Sets clip, loop flag and volume, then plays from the start.
  void Play(ChannelId id, std::string clip, bool loop, float volume);
  void Stop(ChannelId id);
  // A new clip stops the old one; it plays on the next Play. Copied into the channel's own
  // text, whose room is kept, so steady play does not allocate.
  void SetClip(ChannelId id, std::string_view clip);
  void SetLoop(ChannelId id, bool loop);
  void SetVolume(ChannelId id, float volume);
  // Called by a backend when a one-shot clip has ended.
  void MarkFinished(ChannelId id);

  const std::vector<AudioChannel>& channels() const { return channels_; }

 private:
  bool Valid(ChannelId id) const { return id < channels_.size(); }
  std::vector<AudioChannel> channels_;
  std::vector<ChannelId> released_;
};

}  // namespace engine
