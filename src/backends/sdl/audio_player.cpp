#include "backends/sdl/audio_player.h"

#include <SDL.h>

#include <cmath>

#include "platform/log/log.h"

namespace engine::sdl {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kStereo = 2;
constexpr int kBufferSamples = 1024;
// SDL waits out twice a device's buffer when it closes it. Nobody hears a silent device, so a
// short buffer costs nothing there and keeps a headless run's exit quick.
constexpr int kSilentBufferSamples = 128;

}  // namespace

AudioPlayer::~AudioPlayer() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (mixerStarted_) Mix_Quit();
}

bool AudioPlayer::StartDevice(int bufferSamples) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kStereo, bufferSamples) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void AudioPlayer::Open(bool headless, std::string dataFolder) {
  dataFolder_ = std::move(dataFolder);
  Mix_Init(MIX_INIT_OGG);
  mixerStarted_ = true;
  if (headless) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  open_ = StartDevice(headless ? kSilentBufferSamples : kBufferSamples);
  if (open_ || headless) return;
  const std::string why = SDL_GetError();
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  open_ = StartDevice(kSilentBufferSamples);
  Log::Info("AudioPlayer: no sound device (" + why + "); " +
            (open_ ? "sounds play into a silent one" : "the game runs silent"));
}

void AudioPlayer::Sync(AudioMixer& mixer) {
  const std::size_t count = mixer.channels().size();
  if (!open_) {
    // Nothing will ever play, so one-shots end at once rather than keep the game waiting.
    for (std::size_t id = 0; id < count; ++id) mixer.MarkFinished(id);
    return;
  }
  if (count > mirrored_.size()) {
    mirrored_.resize(count);
    Mix_AllocateChannels(static_cast<int>(count));
  }
  for (std::size_t id = 0; id < count; ++id) SyncChannel(mixer, id);
}

void AudioPlayer::SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id) {
  const AudioChannel& channel = mixer.channels()[id];
  Mirrored& mirrored = mirrored_[id];
  const int mixId = static_cast<int>(id);

  const int volume = static_cast<int>(std::lround(channel.volume * MIX_MAX_VOLUME));
  if (volume != mirrored.volume) {
    Mix_Volume(mixId, volume);
    mirrored.volume = volume;
  }

  if (channel.playCount != mirrored.playCount) {
    // Played again, maybe the same clip: it starts over from the beginning.
    mirrored.playCount = channel.playCount;
    if (mirrored.playing) Mix_HaltChannel(mixId);
    mirrored.playing = false;
    if (!channel.playing) return;
    Mix_Chunk* chunk = Clip(channel.clip);
    if (chunk && Mix_PlayChannel(mixId, chunk, channel.loop ? -1 : 0) != -1) {
      mirrored.playing = true;
    } else {
      mixer.MarkFinished(id);
    }
  } else if (mirrored.playing && !channel.playing) {
    Mix_HaltChannel(mixId);
    mirrored.playing = false;
  } else if (mirrored.playing && Mix_Playing(mixId) == 0) {
    mirrored.playing = false;
    mixer.MarkFinished(id);
  }
}

Mix_Chunk* AudioPlayer::Clip(const std::string& clip) {
  auto found = clips_.find(clip);
  if (found != clips_.end()) return found->second;
  const std::string path = dataFolder_ + "/" + clip;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    Log::Error("AudioPlayer: cannot load " + path + ": " + Mix_GetError() + "; it stays silent");
  }
  clips_[clip] = chunk;
  return chunk;
}

}  // namespace engine::sdl
