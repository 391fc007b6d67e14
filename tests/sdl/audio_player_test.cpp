// The engine's sound channels drive the player: a loop on the mixer's music stream, a one-shot
// on a voice of its own, volumes, stops that free the stream once it has leaned out, and clips
// that cannot be read reported once and ended at once.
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

  const engine::sdl::AudioPlayer& player() const { return scene.backend.audio(); }
  bool OnAVoice(engine::AudioMixer::ChannelId id) const {
    return player().Sounding(id) && !player().Streamed(id);
  }
  // A stopped stream is halted once it has leaned out, a few milliseconds of the device's own
  // time; the frames go on meanwhile.
  void StepUntilTheStreamIsFree() {
    for (int i = 0; i < 2000 && Mix_PlayingMusic(); ++i) {
      SDL_Delay(1);
      scene.Step();
    }
  }

  SdlTestWorld scene;
  engine::AudioMixer& mixer = scene.world.audio();
};

TEST_F(SdlAudio, PlaysAtTheChannelsVolumeAndHaltsWhenStopped) {
  // A looping clip is music and plays on the mixer's music stream; a one-shot on a voice.
  const auto music = mixer.CreateChannel();
  const auto hop = mixer.CreateChannel();
  mixer.Play(music, "sounds/hop.wav", true, 0.5f);
  mixer.Play(hop, "sounds/hop.wav", false, 1);
  scene.Step();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(player().Streamed(music));
  EXPECT_TRUE(OnAVoice(hop));
  EXPECT_EQ(player().Volume(music), 0.5f);
  EXPECT_EQ(player().Volume(hop), 1.0f);

  mixer.SetVolume(music, 0.25f);
  mixer.Stop(hop);
  scene.Step();
  EXPECT_EQ(player().Volume(music), 0.25f);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(player().Sounding(hop));
  EXPECT_TRUE(mixer.channels()[music].playing);

  mixer.Stop(music);
  scene.Step();
  EXPECT_FALSE(player().Sounding(music));
  StepUntilTheStreamIsFree();
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_TRUE(scene.log.errors().empty());
}

TEST_F(SdlAudio, ASecondLoopWhileTheMusicPlaysTakesAVoiceAndTheStreamIsFreedWhenItStops) {
  const auto first = mixer.CreateChannel();
  const auto second = mixer.CreateChannel();
  mixer.Play(first, "sounds/hop.wav", true, 1);
  mixer.Play(second, "sounds/hop.wav", true, 0.5f);
  scene.Step();
  EXPECT_TRUE(player().Streamed(first));
  EXPECT_TRUE(OnAVoice(second));
  EXPECT_EQ(player().Volume(first), 1.0f);
  EXPECT_EQ(player().Volume(second), 0.5f);

  // The first stops; the second, played again, streams at its own volume once the first has
  // leaned out, and not before.
  mixer.Stop(first);
  mixer.Play(second);
  scene.Step();
  EXPECT_FALSE(player().Sounding(second));
  StepUntilTheStreamIsFree();
  scene.Step();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(player().Streamed(second));
  EXPECT_EQ(player().Volume(second), 0.5f);
  EXPECT_TRUE(mixer.channels()[second].playing);
}

TEST_F(SdlAudio, PlayingAgainRestartsAfterAStop) {
  const auto hop = mixer.CreateChannel();
  mixer.Play(hop, "sounds/hop.wav", false, 1);
  scene.Step();
  mixer.Stop(hop);
  scene.Step();
  ASSERT_FALSE(player().Sounding(hop));
  mixer.Play(hop, "sounds/hop.wav", false, 1);
  scene.Step();
  EXPECT_TRUE(OnAVoice(hop));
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
    EXPECT_FALSE(player().Sounding(channel));
    mixer.Play(channel, c.clip, false, 1);
    scene.Step(2);
    ASSERT_EQ(scene.log.LinesStartingWith("AudioPlayer:").size(), 1u);
    EXPECT_NE(scene.log.lines().back().find(c.clip), std::string::npos);
  }
}

}  // namespace
