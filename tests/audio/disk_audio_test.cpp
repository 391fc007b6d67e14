// The music as it comes out of SDL_mixer: SDL's disk driver writes every mixed sample to a
// file, the game's frames are paced by what the device has written, and the samples are held
// against the decoded clip: full volume once it has leaned in, a steady fall over the fade and
// silence after it, silence within a ramp when sound is switched off, the clip from its
// beginning when it comes back at "Home", and a pause that goes on where it stopped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/disk_recording.h"
#include "game/audio_controller.h"
#include "scenes/audio_controller_object.h"

namespace {

using rabbit::AudioController;
using testing_support::EndOfSound;
using testing_support::FirstSound;
using testing_support::kLead;
using testing_support::kSamplesPerFrame;
using testing_support::ScopedEnv;

constexpr std::size_t kWindow = 441;  // 10 ms

class DiskAudioTest : public ::testing::Test {
 protected:
  DiskAudioTest() : recording_(scene.dataDir.path()) {
    scene.world.RegisterScene("Home", [](engine::World& w) { rabbit::BuildAudioController(w); });
    scene.world.RegisterScene("Game", [](engine::World&) {});
  }

  void Frame(int count = 1) { recording_.Frame(scene, count); }
  std::size_t Mark() const { return recording_.Mark(); }
  std::vector<std::int16_t> Heard() { return recording_.Heard(); }
  engine::sdl::AudioPlayer& player() { return recording_.player(); }

  // The home music as the mixer decodes it, read while the device is open.
  std::vector<std::int16_t> HomeClip() { return Decoded(audio().backgroundMusicHome); }
  std::vector<std::int16_t> Decoded(const engine::AudioClip& clip) {
    return recording_.Decoded(clip);
  }

  AudioController& audio() { return *AudioController::Instance.Get(); }

  testing_support::TestWorld scene;
  testing_support::DiskRecording recording_;
};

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

constexpr std::size_t kRamp = engine::sdl::kRampFrames;

// Where the clip's first sample stands in `out` (which may be before the output began, for a
// clip caught up mid-way): the shift at which the 2000 samples from `at` are the clip's, sample
// for sample, searched within 64 of `near`. A sound leans in, so `at` is a ramp past its start.
std::optional<std::size_t> ClipShift(const std::vector<std::int16_t>& out, std::size_t at,
                                     const std::vector<std::int16_t>& clip, std::size_t near) {
  const std::size_t count = 2000;
  if (at + count > out.size() || clip.empty()) return std::nullopt;
  for (std::size_t shift = near > 64 ? near - 64 : 0; shift <= near + 64 && shift <= at; ++shift) {
    std::size_t i = 0;
    while (i < count && out[at + i] == clip[(at + i - shift) % clip.size()]) ++i;
    if (i == count) return shift;
  }
  return std::nullopt;
}

TEST_F(DiskAudioTest, TheMusicFadesOverASecondStopsWithTheSwitchAndRestartsAtHome) {
  scene.world.LoadScene("Home");
  Frame(62);
  ASSERT_TRUE(player().open()) << "the disk device did not open";
  const std::vector<std::int16_t> clip = HomeClip();
  ASSERT_FALSE(clip.empty());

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
  // The first music: the clip from its beginning, leaning in, at full volume until the fade.
  const std::size_t heard = FirstSound(out, 0);
  const std::optional<std::size_t> first = ClipShift(out, heard + kRamp, clip, heard);
  ASSERT_TRUE(first) << "the music did not start from its beginning";
  ASSERT_LT(*first, fadeMark);
  const std::size_t offset = *first;  // output sample = clip sample + offset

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
  // Measured from the first step down to the first silent window: the second, give or take a
  // window and the frame the last volume holds for.
  EXPECT_NEAR(static_cast<double>(at - fadeStart) / 44100, 1.0, 0.04) << "the fade's length";

  // Silent after the fade until home, where the clip starts again from its beginning.
  const std::size_t heardHome = FirstSound(out, at);
  ASSERT_LT(heardHome, offMark);
  EXPECT_GT(heardHome - at, 44100u / 4) << "the silence after the fade is too short";
  const std::optional<std::size_t> home = ClipShift(out, heardHome + kRamp, clip, heardHome);
  ASSERT_TRUE(home) << "the music did not start again from its beginning";

  // Switched off: full volume up to the switch, then silence within a ramp, not a fade.
  const std::size_t stopped = EndOfSound(out, offMark);
  EXPECT_LT(stopped - offMark, kLead + kRamp) << "the music did not stop at once";
  const std::size_t beforeRamp = stopped - kRamp - kWindow;
  EXPECT_NEAR(Gain(out, beforeRamp, clip, beforeRamp - *home), 1.0, 0.01);
  // Switched on at home: from its beginning again.
  const std::size_t again = FirstSound(out, stopped);
  ASSERT_LT(again, out.size());
  EXPECT_GT(again - stopped, 20 * kSamplesPerFrame);
  EXPECT_TRUE(ClipShift(out, again + kRamp, clip, again)) << "not from its beginning";
}

TEST_F(DiskAudioTest, TheMusicLoopsWithoutAGap) {
  // The device writes as fast as the test reads rather than in real time: the clip is long.
  const ScopedEnv noDelay("SDL_DISKAUDIODELAY", "0");
  scene.world.LoadScene("Home");
  Frame(3);  // sound starts with the third frame
  ASSERT_TRUE(player().open());
  const std::vector<std::int16_t> clip = HomeClip();
  ASSERT_FALSE(clip.empty());
  Frame(static_cast<int>(clip.size() / kSamplesPerFrame) + 60);

  const std::vector<std::int16_t> out = Heard();
  const std::size_t heard = FirstSound(out, 0);
  const std::optional<std::size_t> offset = ClipShift(out, heard + kRamp, clip, heard);
  ASSERT_TRUE(offset);  // output = clip sample + offset
  // The clip's last samples run straight into its first ones again.
  ExpectClipAt(out, *offset + clip.size() - 1000, clip, clip.size() - 1000);
}

TEST_F(DiskAudioTest, AHiddenWindowPausesTheMusicAndItGoesOnWhereItWas) {
  scene.world.LoadScene("Home");
  Frame(62);
  ASSERT_TRUE(player().open());
  const std::vector<std::int16_t> clip = HomeClip();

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
  const std::size_t heard = FirstSound(out, 0);
  const std::optional<std::size_t> first = ClipShift(out, heard + kRamp, clip, heard);
  ASSERT_TRUE(first);
  // The music runs up to the pause, leans out, then nothing for about half a second.
  const std::size_t paused = EndOfSound(out, pauseMark);
  EXPECT_LT(paused - pauseMark, kLead + kRamp);
  const std::size_t resumed = FirstSound(out, paused);
  ASSERT_LT(resumed, out.size());
  EXPECT_NEAR(static_cast<double>(resumed - paused) / 44100, 0.5, 0.1);
  // And on from the very sample where it stopped: held through the silence, the clip stands
  // as many samples further from the output as the silence was long, give or take the
  // quietest samples of the two ramps, which round to nothing. How many do depends on how loud
  // the music is where the pause falls; a sample of 8 or more is heard within an eighth of a
  // ramp, while a music that skipped or started again would be a frame (735 samples) or more
  // away.
  const std::size_t held = *first + (resumed - paused);
  const std::optional<std::size_t> after = ClipShift(out, resumed + kRamp, clip, held);
  ASSERT_TRUE(after) << "the music did not go on where it was";
  EXPECT_NEAR(static_cast<double>(*after), static_cast<double>(held), kRamp / 8.0);
}

TEST_F(DiskAudioTest, TheStepsTheStingTheJingleAndTheSplashSoundOverTheMusic) {
  scene.world.LoadScene("Home");
  Frame(62);
  ASSERT_TRUE(player().open());
  const std::vector<std::int16_t> music = HomeClip();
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
  const std::size_t musicHeard = FirstSound(out, 0);
  const std::optional<std::size_t> musicAt = ClipShift(out, musicHeard + kRamp, music, musicHeard);
  ASSERT_TRUE(musicAt);
  const std::size_t offset = *musicAt;
  std::vector<std::int16_t> effectsOnly(out.size());
  for (std::size_t i = offset; i < out.size(); ++i) {
    effectsOnly[i] = static_cast<std::int16_t>(out[i] - music[(i - offset) % music.size()]);
  }
  for (std::size_t e = 0; e < effects.size(); ++e) {
    SCOPED_TRACE(effects[e].name);
    const std::vector<std::int16_t>& clip = effects[e].decoded;
    ASSERT_FALSE(clip.empty());
    const std::size_t heard = FirstSound(effectsOnly, effects[e].mark);
    EXPECT_LT(heard - effects[e].mark, kLead) << "started late";
    const std::optional<std::size_t> start = ClipShift(effectsOnly, heard + kRamp, clip, heard);
    ASSERT_TRUE(start) << "not the clip from its beginning";
    // Whole once it has leaned in, unless the next one cut it; where music and effect add up
    // past full scale the mix clips, so a few samples may differ.
    std::size_t length = clip.size();
    if (e + 1 < effects.size()) length = std::min(length, effects[e + 1].mark - *start);
    std::size_t mismatches = 0;
    for (std::size_t i = kRamp; i < length && *start + i < out.size(); ++i) {
      mismatches += effectsOnly[*start + i] != clip[i] ? 1 : 0;
    }
    EXPECT_LT(mismatches, length / 200 + 1) << "of " << length << " samples";
  }
}

}  // namespace
