// The engine's sound channels drive SDL_mixer's: plays, stops, volumes, loops, and clips that
// cannot be read are reported once and end at once.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <string>

#include "platform/audio/audio.h"
#include "sdl/sdl_test_world.h"

namespace {

using sdl_testing::SdlTestWorld;

// A second of silence as a 16-bit mono WAV file: long enough to still play while a test looks.
std::string SilentWav() {
  constexpr std::uint32_t kRate = 22050;
  constexpr std::uint32_t kDataBytes = kRate * 2;
  std::string wav;
  const auto put = [&wav](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  wav += "RIFF";
  put(36 + kDataBytes, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  wav += "data";
  put(kDataBytes, 4);
  wav.append(kDataBytes, '\0');
  return wav;
}

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.initialized);
    scene.WriteFile("sounds/hop.wav", SilentWav());
    // The sound library loads beside the second frame and plays from the third.
    scene.Step(2);
  }

  bool MixerPlaying(engine::AudioMixer::ChannelId id) {
    return Mix_Playing(static_cast<int>(id)) != 0;
  }

  SdlTestWorld scene;
  engine::AudioMixer& mixer = scene.world.audio();
};

TEST_F(SdlAudio, PlaysAtTheChannelsVolumeAndHaltsWhenStopped) {
  // A looping clip is music and plays on the mixer's music stream; a one-shot on its channel.
  const auto music = mixer.CreateChannel();
  const auto hop = mixer.CreateChannel();
  mixer.Play(music, "sounds/hop.wav", true, 0.5f);
  mixer.Play(hop, "sounds/hop.wav", false, 1);
  scene.Step();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(MixerPlaying(music));
  EXPECT_TRUE(MixerPlaying(hop));
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(Mix_Volume(static_cast<int>(hop), -1), MIX_MAX_VOLUME);

  mixer.SetVolume(music, 0.25f);
  mixer.Stop(hop);
  scene.Step();
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(MixerPlaying(hop));
  EXPECT_TRUE(mixer.channels()[music].playing);

  mixer.Stop(music);
  scene.Step();
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_TRUE(scene.log.errors().empty());
}

TEST_F(SdlAudio, ASecondLoopWhileTheMusicPlaysTakesAChannelAndTheStreamIsFreedWhenItStops) {
  const auto first = mixer.CreateChannel();
  const auto second = mixer.CreateChannel();
  mixer.Play(first, "sounds/hop.wav", true, 1);
  mixer.Play(second, "sounds/hop.wav", true, 0.5f);
  scene.Step();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(MixerPlaying(second));
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_Volume(static_cast<int>(second), -1), MIX_MAX_VOLUME / 2);

  // The first stops; the second, played again, now streams at its own volume.
  mixer.Stop(first);
  mixer.Play(second);
  scene.Step();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(MixerPlaying(second));
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  EXPECT_TRUE(mixer.channels()[second].playing);
}

TEST_F(SdlAudio, PlayingAgainRestartsAfterAStop) {
  const auto hop = mixer.CreateChannel();
  mixer.Play(hop, "sounds/hop.wav", false, 1);
  scene.Step();
  mixer.Stop(hop);
  scene.Step();
  ASSERT_FALSE(MixerPlaying(hop));
  mixer.Play(hop, "sounds/hop.wav", false, 1);
  scene.Step();
  EXPECT_TRUE(MixerPlaying(hop));
}

TEST_F(SdlAudio, AClipThatCannotBeReadLogsOnceAndEndsAtOnce) {
  struct Case {
    const char* name;
    const char* clip;
  };
  scene.WriteFile("sounds/junk.wav", "RIFF and nothing a mixer can read");
  const Case cases[] = {{"missing", "sounds/gone.wav"}, {"corrupt", "sounds/junk.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.log.Clear();
    const auto channel = mixer.CreateChannel();
    mixer.Play(channel, c.clip, false, 1);
    scene.Step();
    EXPECT_FALSE(mixer.channels()[channel].playing);
    EXPECT_FALSE(MixerPlaying(channel));
    mixer.Play(channel, c.clip, false, 1);
    scene.Step(2);
    ASSERT_EQ(scene.log.LinesStartingWith("AudioPlayer:").size(), 1u);
    EXPECT_NE(scene.log.lines().back().find(c.clip), std::string::npos);
  }
}

}  // namespace
