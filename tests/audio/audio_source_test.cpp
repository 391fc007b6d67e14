// A sound channel on an object: what it tells the backend, and that it falls silent and gives
// its channel back when its object goes.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "support/test_world.h"

namespace {

using engine::AudioSource;

TEST(AudioSource, PlaysItsClipFromTheStartAndANewClipStopsTheOldOne) {
  testing_support::TestWorld scene;
  auto& source = scene.world.CreateObject("speaker").AddComponent<AudioSource>();
  source.SetClip({"sounds/step_up.ogg"});
  source.SetLoop(true);
  source.SetVolume(1.5f);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  const std::uint32_t plays = source.channelState()->playCount;
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.loop());
  EXPECT_EQ(source.volume(), 1);
  source.Play();  // again: the backend restarts it
  EXPECT_EQ(source.channelState()->playCount, plays + 1);

  source.SetClip({"sounds/win.ogg"});
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.channelState()->clip, "sounds/win.ogg");
  source.SetClip({});
  source.Play();
  EXPECT_FALSE(source.isPlaying());  // nothing to play
}

TEST(AudioSource, ADestroyedSourceFallsSilentAndItsChannelServesTheNextOne) {
  testing_support::TestWorld scene;
  engine::GameObject& first = scene.world.CreateObject("first");
  auto& music = first.AddComponent<AudioSource>();
  music.SetClip({"sounds/music_home.ogg"});
  music.Play();
  const auto& channels = scene.world.audio().channels();
  ASSERT_EQ(channels.size(), 1u);
  const std::uint32_t plays = channels[0].playCount;

  scene.world.Destroy(first);
  scene.Step();
  EXPECT_FALSE(channels[0].playing);

  auto& next = scene.world.CreateObject("next").AddComponent<AudioSource>();
  next.SetClip({"sounds/step_up.ogg"});
  next.Play();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].clip, "sounds/step_up.ogg");
  EXPECT_FALSE(channels[0].loop);
  EXPECT_GT(channels[0].playCount, plays);  // a backend sees a new play, not the old one going on
}

}  // namespace
