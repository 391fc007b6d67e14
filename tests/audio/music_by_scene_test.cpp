// The music through the game's own scenes: the home loop from the start, the story loop in a
// chapter, a one-second fade into a level, the home loop from its top again on the way back,
// and the home screen's sound button switching it all off and on.
#include <gtest/gtest.h>

#include <string>

#include "flow/flow_run.h"
#include "game/audio_controller.h"
#include "game/level_loader.h"
#include "platform/ui/ui_image.h"

namespace {

using rabbit::AudioController;
using rabbit::LevelLoader;
using testing_support::FlowRun;

const engine::AudioChannel& Music() {
  return *AudioController::Instance.Get()->audioMusic.Get()->channelState();
}

void ExpectLooping(const std::string& clip) {
  EXPECT_EQ(Music().clip, clip);
  EXPECT_TRUE(Music().loop);
  EXPECT_TRUE(Music().playing);
  EXPECT_EQ(Music().volume, 1);
}

TEST(MusicByScene, HomeStoryGameAndHomeAgain) {
  FlowRun run(0);  // best 0 and no chapter viewed: play shows chapter one first
  ASSERT_TRUE(AudioController::Instance.IsAlive());
  EXPECT_EQ(run.tw.log.LinesStartingWith("AudioController"),
            std::vector<std::string>{"AudioController isEnabled: True"});
  ExpectLooping("sounds/music_home.ogg");

  run.Tap("PlayButton");
  ASSERT_TRUE(run.StepUntilScene("Story"));
  ExpectLooping("sounds/music_story.ogg");

  ASSERT_TRUE(LevelLoader::LoadScene("Game"));
  ASSERT_TRUE(run.StepUntilScene("Game"));
  // The fade: frame by frame down from full volume, playing all the while, then stopped.
  float last = 1.01f;
  int frames = 0;
  while (AudioController::Instance.Get()->isFadingOut()) {
    ASSERT_LT(++frames, 70);
    EXPECT_TRUE(Music().playing);
    EXPECT_LT(Music().volume, last);
    last = Music().volume;
    run.tw.Step();
  }
  EXPECT_GE(frames, 59);
  EXPECT_FALSE(Music().playing);
  EXPECT_EQ(Music().volume, 1);

  const std::uint32_t plays = Music().playCount;
  ASSERT_TRUE(LevelLoader::LoadScene("Home"));
  ASSERT_TRUE(run.StepUntilScene("Home"));
  ExpectLooping("sounds/music_home.ogg");
  EXPECT_GT(Music().playCount, plays);  // from its beginning
  // The copy of the controller that this home screen brought took itself away.
  run.tw.Step();
  EXPECT_EQ(run.tw.log.LinesStartingWith("AudioController isEnabled").size(), 1u);
}

TEST(MusicByScene, TheHomeScreensSoundButtonSwitchesTheMusicOffAndOn) {
  FlowRun run(0);
  run.tw.Step();
  const auto* face = run.tw.world.Find("SoundButton")->GetComponent<engine::UIImage>();
  EXPECT_EQ(face->sprite(), "ui/button_sound_on");

  run.Tap("SoundButton");
  run.tw.Step(2);
  EXPECT_FALSE(AudioController::Instance.Get()->isEnabled);
  EXPECT_FALSE(Music().playing);
  EXPECT_EQ(face->sprite(), "ui/button_sound_off");
  EXPECT_EQ(run.StoredInt("sound"), 0);

  const std::uint32_t plays = Music().playCount;
  run.Tap("SoundButton");
  run.tw.Step(2);
  EXPECT_EQ(face->sprite(), "ui/button_sound_on");
  ExpectLooping("sounds/music_home.ogg");
  EXPECT_GT(Music().playCount, plays);
  EXPECT_EQ(run.tw.log.LinesStartingWith("AudioController.ToggleSound()"),
            (std::vector<std::string>{"AudioController.ToggleSound() enabled: False",
                                      "AudioController.ToggleSound() enabled: True"}));
}

}  // namespace
