// What the effects channel plays through a run of the "Game" scene: the step of each tile as the
// road is laid and of each hop as the rabbit walks it, then the carrot's sting and jingle, and on
// the fall the sting and the splash, each at its time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game/audio_controller.h"
#include "map/map_controller.h"
#include "player/player_controller.h"
#include "scenes/audio_controller_object.h"
#include "scenes/game_scene.h"
#include "support/test_world.h"

namespace {

using engine::Vec3i;
using rabbit::AudioController;
using rabbit::MapController;
using rabbit::PlayerController;

struct Played {
  double time;
  std::string clip;
};

std::string StepClip(Vec3i direction) {
  if (direction == Vec3i{0, 1, 0}) return "sounds/step_up.ogg";
  if (direction == Vec3i{0, -1, 0}) return "sounds/step_down.ogg";
  if (direction == Vec3i{-1, 0, 0}) return "sounds/step_left.ogg";
  if (direction == Vec3i{1, 0, 0}) return "sounds/step_right.ogg";
  return "no step for this move";
}

std::vector<std::string> StepsAlong(const std::vector<Vec3i>& road) {
  std::vector<std::string> steps;
  for (std::size_t i = 1; i < road.size(); ++i) steps.push_back(StepClip(road[i] - road[i - 1]));
  return steps;
}

// A first scene that places the audio controller, as the home screen does, then "Game".
void OpenGameAfterAFirstScene(testing_support::TestWorld& tw) {
  tw.world.RegisterScene("First", [](engine::World& w) { rabbit::BuildAudioController(w); });
  tw.world.RegisterScene("Game", rabbit::BuildGameScene);
  tw.world.LoadScene("First");
  tw.Step();
  tw.world.LoadScene("Game");
}

// The bot clears level 1 and steps into the water on level 2; every effect that starts is kept
// with its game time, and each road as play begins on it.
class GameSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenGameAfterAFirstScene(tw);
    tw.afterInput = [this](engine::Input& input) { bot.Feed(input); };
    bool wasPlaying = false;
    std::uint32_t plays = 0;
    const int limit = 60 * 60;
    for (int frame = 0; frame < limit && !Fell(); ++frame) {
      tw.Step();
      const engine::AudioChannel* effect = Effect();
      if (effect && effect->playCount != plays) {
        plays = effect->playCount;
        played.push_back({tw.world.clock().time, effect->clip});
      }
      const bool playing =
          PlayerController::Instance.IsAlive() && PlayerController::Instance.Get()->CanControl;
      if (playing && !wasPlaying) roads.push_back(MapController::Instance.Get()->landIntPositions);
      wasPlaying = playing;
    }
    ASSERT_TRUE(Fell()) << "the bot never fell";
  }

  // Null until the first effect.
  const engine::AudioChannel* Effect() const {
    return AudioController::Instance.Get()->audioSound.Get()->channelState();
  }
  bool Fell() const { return !played.empty() && played.back().clip == "sounds/water_splash.ogg"; }

  testing_support::TestWorld tw;
  rabbit::Autoplay bot{2};
  std::vector<Played> played;
  std::vector<std::vector<Vec3i>> roads;
};

TEST_F(GameSoundsTest, EachTileLaidAndEachHopStepsThenTheCarrotAndTheFallSoundOnTime) {
  ASSERT_EQ(roads.size(), 2u);
  const std::vector<std::string> level1 = StepsAlong(roads[0]);
  const std::vector<std::string> level2 = StepsAlong(roads[1]);

  std::vector<std::string> expected = level1;                     // the tiles rise
  expected.insert(expected.end(), level1.begin(), level1.end());  // the rabbit walks them
  expected.push_back("sounds/win_or_loose.ogg");
  expected.push_back("sounds/win.ogg");
  expected.insert(expected.end(), level2.begin(), level2.end());
  std::vector<std::string> heard;
  for (const Played& p : played) heard.push_back(p.clip);
  ASSERT_GE(heard.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + expected.size()), expected);

  // After the winning hop: the sting as the carrot is pulled, the jingle as the rabbit cheers.
  const std::size_t winningHop = 2 * level1.size() - 1;
  const double won = played[winningHop].time;
  EXPECT_NEAR(played[winningHop + 1].time - won, 0.2, 1.5 / 60);
  EXPECT_NEAR(played[winningHop + 2].time - won, 1.0, 1.5 / 60);

  // Level 2: some hops along the road, then the hop into the water, whose step the sting cuts
  // in the same frame, and the splash a second later.
  const std::size_t sting = heard.size() - 2;
  EXPECT_EQ(heard[sting], "sounds/win_or_loose.ogg");
  EXPECT_EQ(heard[sting + 1], "sounds/water_splash.ogg");
  EXPECT_NEAR(played[sting + 1].time - played[sting].time, 1.0, 1.5 / 60);
  for (std::size_t i = expected.size(); i < sting; ++i) {
    EXPECT_EQ(heard[i], level2[i - expected.size()]) << "hop " << i - expected.size();
  }
}

TEST(GameSoundsOff, WithTheSwitchStoredOffTheSameRunStartsNoEffect) {
  testing_support::TestWorld tw;
  tw.preferences->SetInt("sound", 0);
  OpenGameAfterAFirstScene(tw);
  rabbit::Autoplay bot{2};
  tw.afterInput = [&](engine::Input& input) { bot.Feed(input); };
  ASSERT_TRUE(tw.StepUntil([&] { return tw.log.Contains("You're dead! Restart Game"); }));
  tw.StepSeconds(0.5);
  const AudioController* audio = AudioController::Instance.Get();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->isEnabled);
  const engine::AudioChannel* effect = audio->audioSound.Get()->channelState();
  EXPECT_TRUE(!effect || effect->playCount == 0);
  EXPECT_FALSE(audio->audioMusic.Get()->isPlaying());
}

}  // namespace
