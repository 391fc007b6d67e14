// Every button of the home screen taps softly when pressed, on the effects channel, and keeps
// quiet while the sound switch is off.
#include <gtest/gtest.h>

#include "flow/flow_run.h"
#include "game/audio_controller.h"

namespace {

using rabbit::AudioController;
using testing_support::FlowRun;

// The effects channel as the backend is told it; nothing played yet before its first use.
engine::AudioChannel Effects() {
  const engine::AudioChannel* state =
      AudioController::Instance.Get()->audioSound.Get()->channelState();
  return state ? *state : engine::AudioChannel{};
}

// A finger down on the named control in the coming frame; `Lift` takes it off again.
engine::Vec2 Press(FlowRun& run, const char* control) {
  const engine::Rect rect =
      run.tw.world.Find(control)->GetComponent<engine::UIElement>()->screenRect();
  const engine::Vec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
  run.tw.input.Touch(run.tw.nextFrame(), {3, engine::TouchPhase::Began, middle});
  run.tw.Step();
  return middle;
}
void Lift(FlowRun& run, engine::Vec2 at) {
  run.tw.input.Touch(run.tw.nextFrame(), {3, engine::TouchPhase::Ended, at});
  run.tw.Step();
}

TEST(ButtonTapSoundTest, APressTapsOnTheEffectsChannelUnlessSoundIsOff) {
  FlowRun run(5);
  run.tw.StepSeconds(1);
  ASSERT_TRUE(AudioController::Instance.Get()->isEnabled);
  for (const char* button : {"LeaderboardButton", "NameButton"}) {
    SCOPED_TRACE(button);
    const std::uint32_t before = Effects().playCount;
    const engine::Vec2 at = Press(run, button);
    EXPECT_EQ(Effects().clip, "sounds/button_tap.ogg");
    EXPECT_TRUE(Effects().playing);
    EXPECT_EQ(Effects().playCount, before + 1);
    Lift(run, at);
    EXPECT_EQ(Effects().playCount, before + 1) << "the press taps, not the release";
    run.tw.StepSeconds(0.5);
    // Put the board or the dialog away again.
    run.tw.input.Key(run.tw.nextFrame(), engine::Key::Escape);
    run.tw.StepSeconds(1);
  }

  // Off: the press on the sound button still taps, and the switch going off stops it.
  run.Tap("SoundButton");
  run.tw.Step(3);
  ASSERT_FALSE(AudioController::Instance.Get()->isEnabled);
  EXPECT_FALSE(Effects().playing);
  const std::uint32_t silent = Effects().playCount;
  Lift(run, Press(run, "LeaderboardButton"));
  EXPECT_EQ(Effects().playCount, silent) << "no tap with sound off";
  EXPECT_FALSE(Effects().playing);
}

}  // namespace
