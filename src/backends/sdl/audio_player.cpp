#include "backends/sdl/audio_player.h"

#include <cmath>
#include <utility>

#include "backends/sdl/alsa_errors.h"
#include "backends/sdl/sdl_worker_thread.h"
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
  if (loader_.joinable()) loader_.join();
  if (stage_ != Stage::Closed) SDL_DelEventWatch(&AudioPlayer::OnEvent, this);
  if (open_) {
    mix_.HaltMusic();
    mix_.HaltChannel(-1);
    for (auto& [name, music] : music_) {
      if (music) mix_.FreeMusic(music);
    }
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

void AudioPlayer::BeginLoading() {
  stage_ = Stage::Loading;
  loader_ = StartSdlWorker([this] {
    loaded_ = mix_.Load();
    if (!loaded_) loadError_ = SDL_GetError();
  });
}

void AudioPlayer::Start() {
  stage_ = Stage::Started;
  loader_.join();
  if (!loaded_) {
    Log::Info("AudioPlayer: no sound library (" + loadError_ + "); the game runs silent");
    return;
  }
  mix_.Init(MIX_INIT_OGG);
  mixerStarted_ = true;
  // A headless run is silent unless the environment asks for a driver, as a test of the
  // written samples does; nobody listens to it live, so its buffer is short.
  if (headless_) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  SilenceAlsaErrors();
  open_ = StartDevice(headless_ ? kSilentBufferSamples : kBufferSamples);
  if (open_ || headless_) return;
  const std::string why = SDL_GetError();
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  open_ = StartDevice(kSilentBufferSamples);
  Log::Info("AudioPlayer: no sound device (" + why + "); " +
            (open_ ? "sounds play into a silent one" : "the game runs silent"));
}

void AudioPlayer::Sync(AudioMixer& mixer) {
  switch (stage_) {
    case Stage::FirstFrame:
      // The first frame is on screen; the library loads while the next one is made.
      stage_ = Stage::Due;
      return;
    case Stage::Due:
      BeginLoading();
      return;
    case Stage::Loading:
      Start();
      break;
    case Stage::Closed:
    case Stage::Started:
      break;
  }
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
    mix_.PauseMusic();
  } else {
    mix_.Resume(-1);
    mix_.ResumeMusic();
  }
}

void AudioPlayer::SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id) {
  const AudioChannel& channel = mixer.channels()[id];
  Mirrored& mirrored = mirrored_[id];

  const int volume = static_cast<int>(std::lround(channel.volume * MIX_MAX_VOLUME));
  if (volume != mirrored.volume) {
    mirrored.volume = volume;
    ApplyVolume(id);
  }

  if (channel.playCount != mirrored.playCount) {
    // Played again, maybe the same clip: it starts over from the beginning.
    mirrored.playCount = channel.playCount;
    Halt(id);
    if (channel.playing && !Begin(channel, id)) mixer.MarkFinished(id);
  } else if (mirrored.playing && !channel.playing) {
    Halt(id);
  } else if (mirrored.playing &&
             (mirrored.streamed ? mix_.PlayingMusic() : mix_.Playing(static_cast<int>(id))) == 0) {
    Halt(id);
    mixer.MarkFinished(id);
  }
}

bool AudioPlayer::Begin(const AudioChannel& channel, AudioMixer::ChannelId id) {
  Mirrored& mirrored = mirrored_[id];
  // The mixer has one music stream; a second loop at once is read whole like any clip.
  if (channel.loop && !streaming_) {
    Mix_Music* music = Music(channel.clip);
    if (!music) return false;
    mix_.VolumeMusic(mirrored.volume);
    if (mix_.PlayMusic(music, -1) != 0) return false;
    if (paused_) mix_.PauseMusic();
    streaming_ = id;
    mirrored.streamed = true;
  } else {
    Mix_Chunk* chunk = Clip(channel.clip);
    if (!chunk) return false;
    const int mixId = static_cast<int>(id);
    mix_.Volume(mixId, mirrored.volume);
    if (mix_.PlayChannelTimed(mixId, chunk, channel.loop ? -1 : 0, -1) == -1) return false;
    if (paused_) mix_.Pause(mixId);
  }
  mirrored.playing = true;
  return true;
}

void AudioPlayer::Halt(AudioMixer::ChannelId id) {
  Mirrored& mirrored = mirrored_[id];
  if (!mirrored.playing) return;
  if (mirrored.streamed) {
    mix_.HaltMusic();
    streaming_.reset();
  } else {
    mix_.HaltChannel(static_cast<int>(id));
  }
  mirrored.playing = false;
  mirrored.streamed = false;
}

void AudioPlayer::ApplyVolume(AudioMixer::ChannelId id) {
  const Mirrored& mirrored = mirrored_[id];
  if (mirrored.streamed) {
    mix_.VolumeMusic(mirrored.volume);
  } else {
    mix_.Volume(static_cast<int>(id), mirrored.volume);
  }
}

template <class Sound, class Reader>
Sound* AudioPlayer::Read(std::unordered_map<std::string, Sound*>& kept, const std::string& clip,
                         Reader read) {
  auto found = kept.find(clip);
  if (found != kept.end()) return found->second;
  const std::string path = dataFolder_ + "/" + clip;
  Sound* sound = read(SDL_RWFromFile(path.c_str(), "rb"));
  if (!sound) {
    Log::Error("AudioPlayer: cannot load " + path + ": " + SDL_GetError() + "; it stays silent");
  }
  kept[clip] = sound;
  return sound;
}

Mix_Chunk* AudioPlayer::Clip(const std::string& clip) {
  return Read(clips_, clip, [this](SDL_RWops* file) { return mix_.LoadWAV_RW(file, 1); });
}

Mix_Music* AudioPlayer::Music(const std::string& clip) {
  // Only the file's headers are read here; the stream decodes as the device asks for more.
  return Read(music_, clip, [this](SDL_RWops* file) { return mix_.LoadMUS_RW(file, 1); });
}

}  // namespace engine::sdl
