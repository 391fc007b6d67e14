// The world's sound channels played through WebAudio: a clip starts when its channel's play
// count rises, stops when the channel stops, and follows its volume.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace engine::web {

class WebAudio {
 public:
  void Sync(AudioMixer& mixer);

 private:
  struct Heard {
    std::uint32_t playCount = 0;
    bool playing = false;
    float volume = 1;
  };
  std::vector<Heard> heard_;
};

}  // namespace engine::web
