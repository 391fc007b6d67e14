#include "backends/sdl/audio_player.h"

#include <cmath>

#include "platform/log/log.h"

namespace engine::sdl {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kStereo = 2;
// 12 ms: a step sounds with its hop, and closing the device at exit waits no longer than that.
constexpr int kBufferSamples = 512;
// SDL waits out a device's buffer when it closes it. Nobody hears a headless run as it plays,
// so a short buffer costs nothing there and keeps its exit quick.
constexpr int kSilentBufferSamples = 128;

}  // namespace

AudioPlayer::~AudioPlayer() {
  if (stage_ != Stage::Closed) SDL_DelEventWatch(&AudioPlayer::OnEvent, this);
  if (open_) {
    mix_.HaltChannel(-1);
    for (auto& [name, chunk] : clips_) {
      if (chunk) mix_.FreeChunk(chunk);
    }
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (mixerStarted_) mix_.Quit();
}

void AudioPlayer::Open(bool headless, std::string dataFolder) {
  dataFolder_ = std::move(dataFolder);
  headless_ = headless;
  stage_ = Stage::FirstFrame;
  SDL_AddEventWatch(&AudioPlayer::OnEvent, this);
}

int AudioPlayer::OnEvent(void* self, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  auto& player = *static_cast<AudioPlayer*>(self);
  switch (event->window.event) {
    case SDL_WINDOWEVENT_HIDDEN:
      player.hidden_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      player.hidden_ = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      player.minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      player.minimised_ = false;
      break;
    default:
      break;
  }
  return 0;
}

bool AudioPlayer::StartDevice(int bufferSamples) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (mix_.OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kStereo, bufferSamples) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void AudioPlayer::Start() {
  stage_ = Stage::Started;
  if (!mix_.Load()) {
    Log::Info(std::string("AudioPlayer: no sound library (") + SDL_GetError() +
              "); the game runs silent");
    return;
  }
  mix_.Init(MIX_INIT_OGG);
  mixerStarted_ = true;
  // A headless run is silent unless the environment asks for a driver, as a test of the
  // written samples does; nobody listens to it live, so its buffer is short.
  if (headless_) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  open_ = StartDevice(headless_ ? kSilentBufferSamples : kBufferSamples);
  if (open_ || headless_) return;
  const std::string why = SDL_GetError();
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  open_ = StartDevice(kSilentBufferSamples);
  Log::Info("AudioPlayer: no sound device (" + why + "); " +
            (open_ ? "sounds play into a silent one" : "the game runs silent"));
}

void AudioPlayer::Sync(AudioMixer& mixer) {
  if (stage_ == Stage::FirstFrame) {
    // The first frame is on screen; sound starts with the next.
    stage_ = Stage::Due;
    return;
  }
  if (stage_ == Stage::Due) Start();
  const std::size_t count = mixer.channels().size();
  if (!open_) {
    // Nothing will ever play, so one-shots end at once rather than keep the game waiting.
    for (std::size_t id = 0; id < count; ++id) mixer.MarkFinished(id);
    return;
  }
  FollowWindow();
  if (count > mirrored_.size()) {
    mirrored_.resize(count);
    mix_.AllocateChannels(static_cast<int>(count));
  }
  for (std::size_t id = 0; id < count; ++id) SyncChannel(mixer, id);
}

void AudioPlayer::FollowWindow() {
  const bool outOfSight = hidden_ || minimised_;
  if (outOfSight == paused_) return;
  paused_ = outOfSight;
  if (paused_) {
    mix_.Pause(-1);
  } else {
    mix_.Resume(-1);
  }
}

void AudioPlayer::SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id) {
  const AudioChannel& channel = mixer.channels()[id];
  Mirrored& mirrored = mirrored_[id];
  const int mixId = static_cast<int>(id);

  const int volume = static_cast<int>(std::lround(channel.volume * MIX_MAX_VOLUME));
  if (volume != mirrored.volume) {
    mix_.Volume(mixId, volume);
    mirrored.volume = volume;
  }

  if (channel.playCount != mirrored.playCount) {
    // Played again, maybe the same clip: it starts over from the beginning.
    mirrored.playCount = channel.playCount;
    if (mirrored.playing) mix_.HaltChannel(mixId);
    mirrored.playing = false;
    if (!channel.playing) return;
    Mix_Chunk* chunk = Clip(channel.clip);
    if (chunk && mix_.PlayChannelTimed(mixId, chunk, channel.loop ? -1 : 0, -1) != -1) {
      mirrored.playing = true;
      if (paused_) mix_.Pause(mixId);
    } else {
      mixer.MarkFinished(id);
    }
  } else if (mirrored.playing && !channel.playing) {
    mix_.HaltChannel(mixId);
    mirrored.playing = false;
  } else if (mirrored.playing && mix_.Playing(mixId) == 0) {
    mirrored.playing = false;
    mixer.MarkFinished(id);
  }
}

Mix_Chunk* AudioPlayer::Clip(const std::string& clip) {
  auto found = clips_.find(clip);
  if (found != clips_.end()) return found->second;
  const std::string path = dataFolder_ + "/" + clip;
  Mix_Chunk* chunk = mix_.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
  if (!chunk) {
    Log::Error("AudioPlayer: cannot load " + path + ": " + SDL_GetError() + "; it stays silent");
  }
  clips_[clip] = chunk;
  return chunk;
}

}  // namespace engine::sdl
