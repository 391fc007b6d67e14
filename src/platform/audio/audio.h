// Sound channels as plain state: clip, loop flag, volume, playing. The game writes them; the
// SDL backend plays what they say and the null backend leaves them readable for tests.
#pragma once

#include <cstdint>
#include <string>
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

  ChannelId CreateChannel() {
    channels_.emplace_back();
    return channels_.size() - 1;
  }
  // Plays `clip` from its start on the channel.
  void Play(ChannelId id, std::string clip, bool loop, float volume);
  void Stop(ChannelId id);
  void SetVolume(ChannelId id, float volume);
  // Called by a backend when a one-shot clip has ended.
  void MarkFinished(ChannelId id);

  const std::vector<AudioChannel>& channels() const { return channels_; }

 private:
  bool Valid(ChannelId id) const { return id < channels_.size(); }
  std::vector<AudioChannel> channels_;
};

}  // namespace engine
