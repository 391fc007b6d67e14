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
// A ramp takes a buffer or two; a device that has not played them in this long is stuck.
constexpr int kExitWaitMs = 500;

}  // namespace

AudioPlayer::~AudioPlayer() {
  if (loader_.joinable()) loader_.join();
  if (stage_ != Stage::Closed) SDL_DelEventWatch(&AudioPlayer::OnEvent, this);
  if (open_) {
    FallSilent();
    mix_.SetPostMix(nullptr, nullptr);
    mix_.HaltMusic();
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

void AudioPlayer::FallSilent() {
  // What still sounds at exit leans out before the device closes, as any stop does. A device
  // that stopped asking for samples is not waited on for long.
  voices_.ReleaseAll();
  for (int waited = 0; waited < kExitWaitMs && !voices_.Silent(); ++waited) SDL_Delay(1);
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
  if (mix_.OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kStereo, bufferSamples) == 0) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The voices are mixed as 16-bit samples; the mixer converts to whatever the device takes.
    if (mix_.QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS) {
      channels_ = channels;
      voices_.SetChannels(channels);
      mix_.SetPostMix(&AudioPlayer::OnMixed, this);
      return true;
    }
    SDL_SetError("the mixer took a sample format other than 16-bit");
    mix_.CloseAudio();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void AudioPlayer::OnMixed(void* self, Uint8* stream, int bytes) {
  auto& player = *static_cast<AudioPlayer*>(self);
  const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(std::int16_t) /
                             static_cast<std::size_t>(player.channels_);
  // On the audio thread, which already holds the device: the pause lands on this buffer's end.
  if (player.voices_.Mix(reinterpret_cast<std::int16_t*>(stream), frames)) player.mix_.PauseMusic();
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
  if (musicReleasing_ && voices_.MusicSilent()) {
    mix_.HaltMusic();
    musicReleasing_ = false;
  }
  if (count > mirrored_.size()) mirrored_.resize(count);
  for (std::size_t id = 0; id < count; ++id) SyncChannel(mixer, id);
}

void AudioPlayer::FollowWindow() {
  const bool outOfSight = hidden_ || minimised_;
  if (outOfSight == paused_) return;
  paused_ = outOfSight;
  // The music stream is paused by the audio thread once it has leaned out.
  voices_.Pause(paused_);
  if (!paused_) mix_.ResumeMusic();
}

void AudioPlayer::SyncChannel(AudioMixer& mixer, AudioMixer::ChannelId id) {
  const AudioChannel& channel = mixer.channels()[id];
  Mirrored& mirrored = mirrored_[id];

  if (channel.volume != mirrored.volume) {
    mirrored.volume = channel.volume;
    ApplyVolume(id);
  }

  if (channel.playCount != mirrored.playCount) {
    // Played again, maybe the same clip: it starts over from the beginning.
    mirrored.playCount = channel.playCount;
    Halt(id);
    mirrored.due = channel.playing;
  } else if (mirrored.playing && !channel.playing) {
    Halt(id);
  } else if (mirrored.playing &&
             (mirrored.streamed ? mix_.PlayingMusic() == 0 : !voices_.Sounding(mirrored.voice))) {
    Halt(id);
    mixer.MarkFinished(id);
  }
  if (!channel.playing) mirrored.due = false;
  // A loop waits for the music stream while the last music leans out, a few milliseconds.
  const bool waitsForStream = channel.loop && !streaming_ && musicReleasing_;
  if (mirrored.due && !waitsForStream) {
    mirrored.due = false;
    if (!Begin(channel, id)) mixer.MarkFinished(id);
  }
}

bool AudioPlayer::Begin(const AudioChannel& channel, AudioMixer::ChannelId id) {
  Mirrored& mirrored = mirrored_[id];
  // The mixer has one music stream; a second loop at once is read whole like any clip.
  if (channel.loop && !streaming_) {
    Mix_Music* music = Music(channel.clip);
    if (!music) return false;
    voices_.StartMusic(mirrored.volume);
    if (mix_.PlayMusic(music, -1) != 0) return false;
    if (paused_) mix_.PauseMusic();
    streaming_ = id;
    mirrored.streamed = true;
  } else {
    Mix_Chunk* chunk = Clip(channel.clip);
    if (!chunk) return false;
    const std::size_t frames =
        chunk->alen / sizeof(std::int16_t) / static_cast<std::size_t>(channels_);
    mirrored.voice = voices_.Start(reinterpret_cast<const std::int16_t*>(chunk->abuf), frames,
                                   channel.loop, mirrored.volume);
    if (mirrored.voice == VoiceMix::kNoVoice) return false;
  }
  mirrored.playing = true;
  return true;
}

void AudioPlayer::Halt(AudioMixer::ChannelId id) {
  Mirrored& mirrored = mirrored_[id];
  if (!mirrored.playing) return;
  // Both lean out; the stream is halted once it has.
  if (mirrored.streamed) {
    voices_.ReleaseMusic();
    musicReleasing_ = true;
    streaming_.reset();
  } else {
    voices_.Release(mirrored.voice);
  }
  mirrored.playing = false;
  mirrored.streamed = false;
  mirrored.voice = VoiceMix::kNoVoice;
}

void AudioPlayer::ApplyVolume(AudioMixer::ChannelId id) {
  const Mirrored& mirrored = mirrored_[id];
  if (mirrored.streamed) {
    voices_.SetMusicVolume(mirrored.volume);
  } else {
    voices_.SetVolume(mirrored.voice, mirrored.volume);
  }
}

bool AudioPlayer::Sounding(AudioMixer::ChannelId id) const {
  if (id >= mirrored_.size() || !mirrored_[id].playing) return false;
  return mirrored_[id].streamed || voices_.Sounding(mirrored_[id].voice);
}

bool AudioPlayer::Streamed(AudioMixer::ChannelId id) const {
  return id < mirrored_.size() && mirrored_[id].playing && mirrored_[id].streamed;
}

float AudioPlayer::Volume(AudioMixer::ChannelId id) const {
  if (!Sounding(id)) return 0;
  return mirrored_[id].streamed ? voices_.MusicVolume() : voices_.Volume(mirrored_[id].voice);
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
