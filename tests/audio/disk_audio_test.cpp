// The music as it comes out of SDL_mixer: SDL's disk driver writes every mixed sample to a
// file, the game's frames are paced by what the device has written, and the samples are held
// against the decoded clip: full volume while it plays, a steady fall over the fade and silence
// after it, silence at once when sound is switched off, the clip from its beginning when it
// comes back at "Home", and a pause that goes on where it stopped.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/audio_player.h"
#include "game/audio_controller.h"
#include "scenes/audio_controller_object.h"
#include "support/test_world.h"

namespace {

using rabbit::AudioController;

constexpr std::size_t kSamplesPerFrame = 44100 / 60;
constexpr std::size_t kBytesPerSample = 4;  // 16-bit stereo
constexpr std::size_t kWindow = 441;        // 10 ms
// How far the device can be ahead of what has been read: the pipe, the driver's file buffer and
// the device's own buffer, with a frame to spare.
constexpr std::size_t kLead = (4096 + 4096 + 512) / kBytesPerSample + kSamplesPerFrame;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The disk driver's file is a pipe that the test drains one frame's worth of samples per game
// frame. The pipe holds little, so the device, blocked on a full pipe, can never run more than a
// few hundredths of a second ahead of the game, however loaded the machine is.
class SamplePipe {
 public:
  explicit SamplePipe(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    // Opened without waiting for the writer, which only comes when the device opens.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd_ < 0) return;
    fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~SamplePipe() {
    if (drain_.joinable()) drain_.join();
    if (fd_ >= 0) close(fd_);
  }

  bool ready() const { return fd_ >= 0; }

  // Reads `bytes` more of what the device wrote; false when nothing came for seconds.
  bool Read(std::size_t bytes) {
    while (bytes > 0) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 5000) <= 0) return false;
      std::uint8_t chunk[4096];
      const ssize_t got = read(fd_, chunk, std::min(bytes, sizeof chunk));
      if (got < 0 && errno == EAGAIN) continue;
      if (got <= 0) return false;
      written_.insert(written_.end(), chunk, chunk + got);
      bytes -= static_cast<std::size_t>(got);
    }
    return true;
  }

  // Reads everything to the end on a thread of its own, so the device can finish writing while
  // it closes; Finish waits for it.
  void DrainInBackground() {
    drain_ = std::thread([this] {
      std::uint8_t chunk[4096];
      for (;;) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) return;
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EAGAIN) continue;
        if (got <= 0) return;  // the device closed its end
        written_.insert(written_.end(), chunk, chunk + got);
      }
    });
  }
  const std::vector<std::uint8_t>& Finish() {
    if (drain_.joinable()) drain_.join();
    return written_;
  }

  std::size_t samplesRead() const { return written_.size() / kBytesPerSample; }

 private:
  int fd_ = -1;
  std::vector<std::uint8_t> written_;
  std::thread drain_;
};

// Left-channel samples of a 16-bit stereo buffer.
std::vector<std::int16_t> LeftChannel(const std::uint8_t* bytes, std::size_t length) {
  std::vector<std::int16_t> left(length / kBytesPerSample);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<std::int16_t>(bytes[i * 4] | (bytes[i * 4 + 1] << 8));
  }
  return left;
}

class DiskAudioTest : public ::testing::Test {
 protected:
  DiskAudioTest()
      : file_(scene.dataDir.path() + "/mixed.raw"),
        driver_("SDL_AUDIODRIVER", "disk"),
        diskFile_("SDL_DISKAUDIOFILE", file_),
        pipe_(file_) {
    SDL_Init(SDL_INIT_EVENTS);
    scene.world.RegisterScene("Home", [](engine::World& w) { rabbit::BuildAudioController(w); });
    scene.world.RegisterScene("Game", [](engine::World&) {});
    player_.emplace();
    player_->Open(true, std::string(RR_SOURCE_DIR) + "/data");
  }
  ~DiskAudioTest() override {
    CloseDevice();
    SDL_Quit();
  }

  // One frame of the game, then the frame's worth of samples from the device.
  void Frame(int count = 1) {
    ASSERT_TRUE(pipe_.ready());
    for (int i = 0; i < count; ++i) {
      scene.Step();
      player_->Sync(scene.world.audio());
      if (player_->open()) {
        ASSERT_TRUE(pipe_.Read(kSamplesPerFrame * kBytesPerSample)) << "the device stalled";
      }
    }
  }

  // How far the written samples have been read at this moment of the game; the device stands
  // at most kLead samples further on.
  std::size_t Mark() const { return pipe_.samplesRead(); }

  // Closes the device and returns every sample it wrote.
  std::vector<std::int16_t> Heard() {
    CloseDevice();
    const std::vector<std::uint8_t>& bytes = pipe_.Finish();
    return LeftChannel(bytes.data(), bytes.size());
  }

  void CloseDevice() {
    if (!player_) return;
    pipe_.DrainInBackground();
    player_.reset();
  }

  // The home music as the mixer decodes it, read while the device is open.
  std::vector<std::int16_t> HomeClip() { return Decoded(audio().backgroundMusicHome); }

  // A clip as the mixer decodes it, read while the device is open.
  std::vector<std::int16_t> Decoded(const engine::AudioClip& clip) {
    const auto& mix = player_->library();
    const std::string path = std::string(RR_SOURCE_DIR) + "/data/" + clip.path;
    Mix_Chunk* chunk = mix.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) return {};
    std::vector<std::int16_t> samples = LeftChannel(chunk->abuf, chunk->alen);
    mix.FreeChunk(chunk);
    return samples;
  }

  AudioController& audio() { return *AudioController::Instance.Get(); }

  testing_support::TestWorld scene;
  std::string file_;
  ScopedEnv driver_;
  ScopedEnv diskFile_;
  SamplePipe pipe_;
  std::optional<engine::sdl::AudioPlayer> player_;
};

std::size_t FirstSound(const std::vector<std::int16_t>& samples, std::size_t from) {
  while (from < samples.size() && samples[from] == 0) ++from;
  return from;
}

// Where the sound from `from` on stops: the start of the first run of 1024 silent samples (a
// wave crosses zero now and then, and the game's music never rests that long).
std::size_t EndOfSound(const std::vector<std::int16_t>& samples, std::size_t from) {
  std::size_t run = 0;
  for (std::size_t i = from; i < samples.size(); ++i) {
    run = samples[i] == 0 ? run + 1 : 0;
    if (run == 1024) return i + 1 - run;
  }
  return samples.size();
}

bool SilentBetween(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < samples.size(); ++i) {
    if (samples[i] != 0) return false;
  }
  return true;
}

// A window of the clip loud enough (about -50 dBFS) to measure the volume against.
constexpr double kAudible = kWindow * 100.0 * 100.0;

double Power(const std::vector<std::int16_t>& clip, std::size_t at) {
  double power = 0;
  for (std::size_t i = 0; i < kWindow; ++i) {
    const double sample = clip[(at + i) % clip.size()];
    power += sample * sample;
  }
  return power;
}

// How loud the output is against the clip over one window: 1 is the clip as it is.
double Gain(const std::vector<std::int16_t>& out, std::size_t at,
            const std::vector<std::int16_t>& clip, std::size_t clipAt) {
  double cross = 0, power = 0;
  for (std::size_t i = 0; i < kWindow; ++i) {
    const double reference = clip[(clipAt + i) % clip.size()];
    cross += out[at + i] * reference;
    power += reference * reference;
  }
  return power > 0 ? cross / power : 0;
}

// The first `count` samples from `at` are the clip's from `clipAt`, at full volume.
void ExpectClipAt(const std::vector<std::int16_t>& out, std::size_t at,
                  const std::vector<std::int16_t>& clip, std::size_t clipAt,
                  std::size_t count = 2000) {
  ASSERT_LE(at + count, out.size());
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < count; ++i) {
    mismatches += out[at + i] != clip[(clipAt + i) % clip.size()] ? 1 : 0;
  }
  EXPECT_EQ(mismatches, 0u) << "at sample " << at << " against the clip's sample " << clipAt;
}

TEST_F(DiskAudioTest, TheMusicFadesOverASecondStopsWithTheSwitchAndRestartsAtHome) {
  scene.world.LoadScene("Home");
  Frame(62);
  ASSERT_TRUE(player_->open()) << "the disk device did not open";
  const std::vector<std::int16_t> clip = HomeClip();
  ASSERT_FALSE(clip.empty());
  const std::size_t clipStart = FirstSound(clip, 0);

  // On the way into a level the music fades out.
  scene.world.LoadScene("Game");
  Frame();
  const std::size_t fadeMark = Mark();
  audio().StopMusic();
  Frame(90);
  // Back home it starts again from the top; then the switch goes off, and on.
  scene.world.LoadScene("Home");
  Frame();
  audio().PlayMusicHome();
  Frame(40);
  const std::size_t offMark = Mark();
  audio().ToggleSound(false);
  Frame(30);
  audio().ToggleSound(true);
  Frame(40);

  const std::vector<std::int16_t> out = Heard();
  // The first music: the clip from its beginning at full volume until the fade.
  const std::size_t first = FirstSound(out, 0);
  ASSERT_LT(first, fadeMark);
  ExpectClipAt(out, first, clip, clipStart);
  const std::size_t offset = first - clipStart;  // output sample = clip sample + offset

  // The fade: a steady fall from full volume to nothing over one second, then silence. Windows
  // where the clip itself is all but silent say nothing of the volume and are passed over.
  struct Heard {
    std::size_t at;
    double gain;
  };
  std::vector<Heard> fade;
  std::size_t at = fadeMark - 10 * kWindow;
  for (; at + kWindow < out.size(); at += kWindow) {
    if (Power(clip, at - offset) < kAudible) continue;
    if (SilentBetween(out, at, at + kWindow)) break;
    fade.push_back({at, Gain(out, at, clip, at - offset)});
  }
  ASSERT_GT(fade.size(), 50u);
  std::size_t falling = 0;
  while (falling < fade.size() && fade[falling].gain > 0.995) ++falling;
  ASSERT_LT(falling, fade.size());
  const std::size_t fadeStart = fade[falling].at;
  EXPECT_GE(fadeStart + kWindow, fadeMark) << "the music faded before it was stopped";
  EXPECT_LT(fadeStart, fadeMark + kLead) << "the fade came late";
  for (std::size_t i = 0; i < fade.size(); ++i) {
    if (i < falling) {
      EXPECT_NEAR(fade[i].gain, 1.0, 0.01) << "before the fade, at " << fade[i].at;
      continue;
    }
    if (i > falling) {
      EXPECT_LE(fade[i].gain, fade[i - 1].gain + 0.01) << "rises during the fade at " << fade[i].at;
    }
    const double expected = 1 - static_cast<double>(fade[i].at - fadeStart) / 44100;
    // The volume steps once a frame, and the driver writes the file in 1024-sample blocks, so a
    // step lands up to a frame and a half off its place on the line.
    EXPECT_NEAR(fade[i].gain, expected, 0.06) << "off the straight fall at " << fade[i].at;
  }
  // Measured from the first step down to the first silent window, which the mixer's 128 volume
  // steps reach a little early: a few hundredths short of the second.
  EXPECT_NEAR(static_cast<double>(at - fadeStart) / 44100, 0.98, 0.04) << "the fade's length";

  // Silent after the fade until home, where the clip starts again from its beginning.
  const std::size_t home = FirstSound(out, at);
  ASSERT_LT(home, offMark);
  EXPECT_GT(home - at, 44100u / 4) << "the silence after the fade is too short";
  ExpectClipAt(out, home, clip, clipStart);

  // Switched off: full volume up to the switch, then silence at once, not a fade.
  const std::size_t stopped = EndOfSound(out, offMark);
  EXPECT_LT(stopped - offMark, kLead) << "the music did not stop at once";
  EXPECT_NEAR(Gain(out, stopped - kWindow, clip, stopped - kWindow - (home - clipStart)), 1.0,
              0.01);
  // Switched on at home: from its beginning again.
  const std::size_t again = FirstSound(out, stopped);
  ASSERT_LT(again, out.size());
  EXPECT_GT(again - stopped, 20 * kSamplesPerFrame);
  ExpectClipAt(out, again, clip, clipStart);
}

TEST_F(DiskAudioTest, TheMusicLoopsWithoutAGap) {
  // The device writes as fast as the test reads rather than in real time: the clip is long.
  const ScopedEnv noDelay("SDL_DISKAUDIODELAY", "0");
  scene.world.LoadScene("Home");
  Frame(3);  // sound starts with the third frame
  ASSERT_TRUE(player_->open());
  const std::vector<std::int16_t> clip = HomeClip();
  ASSERT_FALSE(clip.empty());
  Frame(static_cast<int>(clip.size() / kSamplesPerFrame) + 60);

  const std::vector<std::int16_t> out = Heard();
  const std::size_t clipStart = FirstSound(clip, 0);
  const std::size_t offset = FirstSound(out, 0) - clipStart;  // output = clip sample + offset
  // The clip's last samples run straight into its first ones again.
  ExpectClipAt(out, offset + clip.size() - 1000, clip, clip.size() - 1000);
}

TEST_F(DiskAudioTest, AHiddenWindowPausesTheMusicAndItGoesOnWhereItWas) {
  scene.world.LoadScene("Home");
  Frame(62);
  ASSERT_TRUE(player_->open());
  const std::vector<std::int16_t> clip = HomeClip();
  const std::size_t clipStart = FirstSound(clip, 0);

  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&event);
  const std::size_t pauseMark = Mark();
  Frame(30);
  event.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&event);
  Frame(30);

  const std::vector<std::int16_t> out = Heard();
  const std::size_t first = FirstSound(out, 0);
  ExpectClipAt(out, first, clip, clipStart);
  // The music runs up to the pause, then nothing for about half a second.
  const std::size_t paused = EndOfSound(out, pauseMark);
  EXPECT_LT(paused - pauseMark, kLead);
  const std::size_t resumed = FirstSound(out, paused);
  ASSERT_LT(resumed, out.size());
  EXPECT_NEAR(static_cast<double>(resumed - paused) / 44100, 0.5, 0.1);
  // And on from the very sample where it stopped: the silent run's zeros after the music's
  // last sound were not the music's.
  std::size_t lastSound = paused;
  while (lastSound > 0 && out[lastSound - 1] == 0) --lastSound;
  const std::size_t clipAtPause = lastSound - (first - clipStart);
  ExpectClipAt(out, resumed, clip, clipAtPause);
}

TEST_F(DiskAudioTest, TheStepsTheStingTheJingleAndTheSplashSoundOverTheMusic) {
  scene.world.LoadScene("Home");
  Frame(62);
  ASSERT_TRUE(player_->open());
  const std::vector<std::int16_t> music = HomeClip();
  const std::size_t musicStart = FirstSound(music, 0);
  // As the game plays them: two hops, then the carrot's sting and jingle, a fall's splash.
  struct Effect {
    const char* name;
    engine::AudioClip clip;
    int framesAfter;
    std::size_t mark = 0;
    std::vector<std::int16_t> decoded = {};
  };
  std::vector<Effect> effects = {{"up", audio().up, 20},
                                 {"left", audio().left, 20},
                                 {"winOrLoose", audio().winOrLoose, 48},
                                 {"win", audio().win, 80},
                                 {"waterSplash", audio().waterSplash, 70}};
  for (Effect& effect : effects) {
    effect.decoded = Decoded(effect.clip);
    effect.mark = Mark();
    if (effect.clip == audio().up) {
      audio().PlayMoveSound({0, 1, 0});
    } else if (effect.clip == audio().left) {
      audio().PlayMoveSound({-1, 0, 0});
    } else {
      audio().PlaySound(effect.clip, false);
    }
    Frame(effect.framesAfter);
  }

  const std::vector<std::int16_t> out = Heard();
  // Take the music away, which plays on at full volume, and what is left is the effects.
  const std::size_t offset = FirstSound(out, 0) - musicStart;
  std::vector<std::int16_t> effectsOnly(out.size());
  for (std::size_t i = offset; i < out.size(); ++i) {
    effectsOnly[i] = static_cast<std::int16_t>(out[i] - music[(i - offset) % music.size()]);
  }
  for (std::size_t e = 0; e < effects.size(); ++e) {
    SCOPED_TRACE(effects[e].name);
    const std::vector<std::int16_t>& clip = effects[e].decoded;
    ASSERT_FALSE(clip.empty());
    const std::size_t clipStart = FirstSound(clip, 0);
    const std::size_t heard = FirstSound(effectsOnly, effects[e].mark);
    EXPECT_LT(heard - effects[e].mark, kLead) << "started late";
    // Whole, unless the next one cut it; where music and effect add up past full scale the
    // mixer clips, so a few samples may differ.
    std::size_t length = clip.size() - clipStart;
    if (e + 1 < effects.size()) length = std::min(length, effects[e + 1].mark - heard);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < length && heard + i < out.size(); ++i) {
      mismatches += effectsOnly[heard + i] != clip[clipStart + i] ? 1 : 0;
    }
    EXPECT_LT(mismatches, length / 200 + 1) << "of " << length << " samples";
  }
}

}  // namespace
