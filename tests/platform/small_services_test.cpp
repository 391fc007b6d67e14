/*
 * Checks three small services that need no world: the audio mixer, the per-frame input state and
 * the random generator. The mixer only records what each channel should be doing, so the tests
 * call it and read the channel state back. Input gathers events until the next frame begins, which
 * empties it. The random generator is shared global state, so each of its tests seeds it first to
 * get repeatable draws.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/input/input.h"

namespace {

using engine::AudioMixer;
using engine::Key;

TEST(AudioMixer, PlayStopAndVolumeWriteTheChannelState) {
  AudioMixer mixer;
  const AudioMixer::ChannelId music = mixer.CreateChannel();
  const AudioMixer::ChannelId steps = mixer.CreateChannel();
  ASSERT_NE(music, steps);
  // A new channel starts silent, with a play count of zero.
  const engine::AudioChannel& tune = mixer.channels()[music];
  EXPECT_FALSE(tune.playing);
  EXPECT_EQ(tune.playCount, 0u);

  mixer.Play(music, "sounds/theme.ogg", true, 0.5f);
  EXPECT_EQ(mixer.channels()[music].clip, "sounds/theme.ogg");
  EXPECT_TRUE(mixer.channels()[music].loop);
  EXPECT_TRUE(mixer.channels()[music].playing);
  EXPECT_FLOAT_EQ(mixer.channels()[music].volume, 0.5f);
  EXPECT_EQ(mixer.channels()[music].playCount, 1u);
  EXPECT_FALSE(mixer.channels()[steps].playing) << "channels are independent";

  // Playing the same clip again counts, so a backend restarts it.
  mixer.Play(music, "sounds/theme.ogg", true, 0.5f);
  EXPECT_EQ(mixer.channels()[music].playCount, 2u);
  // Reporting a looping clip as finished must leave it playing; only Stop ends it. The clip on the
  // other channel below does not loop, so there the same call ends it.
  mixer.MarkFinished(music);
  EXPECT_TRUE(mixer.channels()[music].playing) << "a loop never finishes";
  mixer.Stop(music);
  EXPECT_FALSE(mixer.channels()[music].playing);

  mixer.Play(steps, "sounds/step_up.ogg", false, 1);
  mixer.MarkFinished(steps);
  EXPECT_FALSE(mixer.channels()[steps].playing);
  mixer.Play(steps, "", false, 1);
  EXPECT_FALSE(mixer.channels()[steps].playing) << "an empty clip plays nothing";
}

TEST(AudioMixer, VolumesAreClampedAndUnknownChannelsIgnored) {
  struct Case {
    float asked, kept;
  };
  AudioMixer mixer;
  const AudioMixer::ChannelId id = mixer.CreateChannel();
  // Requests below 0 become 0 and those above 1 become 1, so 7 is kept as 1, while values inside
  // the range pass unchanged.
  for (const Case c : {Case{-0.5f, 0}, Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{7, 1}}) {
    SCOPED_TRACE(c.asked);
    mixer.Play(id, "sounds/carrot.ogg", false, c.asked);
    EXPECT_FLOAT_EQ(mixer.channels()[id].volume, c.kept);
    // Play has already left the expected volume in place, so it is moved to 0.5 first. Otherwise a
    // SetVolume that did nothing would pass.
    mixer.SetVolume(id, 0.5f);
    mixer.SetVolume(id, c.asked);
    EXPECT_FLOAT_EQ(mixer.channels()[id].volume, c.kept);
  }
  // No channel was made with this id. The calls must neither fail nor create one, so the count
  // stays at 1.
  const AudioMixer::ChannelId unknown = id + 5;
  mixer.Play(unknown, "sounds/carrot.ogg", false, 1);
  mixer.Stop(unknown);
  mixer.SetVolume(unknown, 1);
  mixer.MarkFinished(unknown);
  EXPECT_EQ(mixer.channels().size(), 1u);
}

TEST(Input, AFrameKeepsEachKeyOnceAndBeginFrameClearsEverything) {
  engine::Input input;
  input.PressKey(Key::Up);
  input.PressKey(Key::Up);
  input.PressKey(Key::Enter);
  input.AddTouch({3, engine::TouchPhase::Began, {10, 20}});
  // Text arriving in pieces within one frame is joined in order, giving "abc".
  input.AddText("ab");
  input.AddText("c");
  EXPECT_TRUE(input.GetKeyDown(Key::Up));
  EXPECT_TRUE(input.GetKeyDown(Key::Enter));
  EXPECT_FALSE(input.GetKeyDown(Key::Down));
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches().front().fingerId, 3);
  EXPECT_EQ(input.typedText(), "abc");

  // Keys, touches and text last for one frame only, so all of them must be gone after this.
  input.BeginFrame();
  for (Key key : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Enter, Key::Escape,
                  Key::Backspace, Key::Space}) {
    EXPECT_FALSE(input.GetKeyDown(key));
  }
  EXPECT_TRUE(input.touches().empty());
  EXPECT_TRUE(input.typedText().empty());
}

// Alternates integer and float draws so that a replay covers both kinds in one sequence. Floats
// are cut to whole numbers to fit the same list, and a count of 50 gives 100 values.
std::vector<int> Draws(int count) {
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) {
    draws.push_back(engine::Random::Range(0, 1000));
    draws.push_back(static_cast<int>(engine::Random::Range(0.0f, 1000.0f)));
  }
  return draws;
}

TEST(Random, ASeedReplaysTheSameDraws) {
  engine::Random::Seed(42);
  const std::vector<int> first = Draws(50);
  engine::Random::Seed(7);
  const std::vector<int> other = Draws(50);
  engine::Random::Seed(42);
  EXPECT_EQ(Draws(50), first);
  // Guards against a generator that ignores its seed, which would pass the replay check above.
  EXPECT_NE(other, first);
}

TEST(Random, IntRangesExcludeTheirMaximumAndAnEmptyRangeGivesTheMinimum) {
  engine::Random::Seed(3);
  struct Case {
    int min, max;
  };
  for (const Case c : {Case{0, 4}, Case{-2, 2}, Case{5, 6}, Case{10, 13}}) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::set<int> seen;
    // With at most four possible values, 400 draws are plenty to meet each of them. Comparing
    // whole sets catches a missing value as well as one outside the range: [-2, 2) must give
    // exactly -2, -1, 0 and 1.
    for (int i = 0; i < 400; ++i) seen.insert(engine::Random::Range(c.min, c.max));
    std::set<int> all;
    for (int v = c.min; v < c.max; ++v) all.insert(v);
    EXPECT_EQ(seen, all);
  }
  // Equal or reversed bounds leave nothing to choose from, so the minimum comes back: 7 for the
  // range from 7 to 3.
  for (const Case c : {Case{5, 5}, Case{7, 3}, Case{-1, -4}}) {
    EXPECT_EQ(engine::Random::Range(c.min, c.max), c.min);
  }
}

TEST(Random, FloatRangesStayWithinTheirBounds) {
  engine::Random::Seed(9);
  // Both start outside the range on the far side, so the first draw replaces them.
  float lowest = 10, highest = -10;
  for (int i = 0; i < 2000; ++i) {
    const float value = engine::Random::Range(-1.5f, 2.5f);
    ASSERT_GE(value, -1.5f);
    ASSERT_LE(value, 2.5f);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  // The draws must also spread out. Each margin of 0.1 is 2.5% of the range of 4, so 2000 draws
  // should reach both ends.
  EXPECT_LT(lowest, -1.4f);
  EXPECT_GT(highest, 2.4f);
  EXPECT_FLOAT_EQ(engine::Random::Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
