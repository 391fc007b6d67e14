/*
 * Compares each mixer channel with what the page was last told and sends only the differences.
 */
#include "backends/web/web_audio.h"

#include "backends/web/web_library.h"

namespace engine::web {

void WebAudio::Sync(AudioMixer& mixer) {
  const std::vector<AudioChannel>& channels = mixer.channels();
  if (heard_.size() < channels.size()) heard_.resize(channels.size());
  for (std::size_t index = 0; index < channels.size(); ++index) {
    const AudioChannel& channel = channels[index];
    Heard& heard = heard_[index];
    const int id = static_cast<int>(index);
    // The play count is compared, not just the playing flag, so a clip restarted while it still
    // sounds starts again.
    if (channel.playing && !channel.clip.empty() && channel.playCount != heard.playCount) {
      rr_web_audio_play(id, channel.clip.c_str(), channel.loop ? 1 : 0, channel.volume);
      heard.volume = channel.volume;
    } else if (!channel.playing && heard.playing) {
      rr_web_audio_stop(id);
    } else if (channel.playing && channel.volume != heard.volume) {
      rr_web_audio_volume(id, channel.volume);
      heard.volume = channel.volume;
    }
    heard.playCount = channel.playCount;
    heard.playing = channel.playing;
    // A clip that does not loop ends by itself in the page, so the mixer is told here. Clearing
    // the flag spares a needless stop on the next call.
    if (channel.playing && !channel.loop && rr_web_audio_take_ended(id)) {
      mixer.MarkFinished(index);
      heard.playing = false;
    }
  }
}

}  // namespace engine::web
