// The interface widgets: the frame-rate label, the loading dots, the press zoom and the random
// blink, each on an object of its own in a test world.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "support/test_world.h"
#include "widgets/button_tap_zoom_script.h"
#include "widgets/fps_counter.h"
#include "widgets/loading_text_script.h"
#include "widgets/random_blink_script.h"

namespace {

using testing_support::kFrame;
using testing_support::TestWorld;

// The label and interval are set before any frame runs. A counter that finds fpsText still null
// when frames run logs an error and disables itself, as a test below shows.
engine::UIText& AddFpsLabel(TestWorld& tw, float interval) {
  engine::GameObject& object = tw.world.CreateObject("FPS");
  auto& text = object.AddComponent<engine::UIText>();
  auto& counter = object.AddComponent<rabbit::FPSCounter>();
  counter.fpsText = &text;
  counter.updateInterval = interval;
  return text;
}

// Steps frames of the given real durations, at the time scale given.
void StepFrames(TestWorld& tw, const std::vector<std::pair<int, float>>& runs) {
  for (const auto& [count, seconds] : runs) {
    // Calls the world's own Step, because TestWorld::Step takes a number of frames and not a
    // duration.
    for (int i = 0; i < count; ++i) tw.world.Step(seconds);
  }
}

TEST(FPSCounterTest, ShowsFramesOverRealTimeRoundedHalfToEven) {
  struct Case {
    const char* what;
    float interval;
    std::vector<std::pair<int, float>> frames;  // the first frame starts the counter
    std::string shown;
  };
  // Frame lengths in powers of two add up exactly: 119 or 117 frames over exactly 2 s.
  const Case cases[] = {
      {"thirty frames of a sixtieth", 0.5f, {{31, 1.0f / 60}}, "FPS: 60"},
      {"59.5 goes up to the even 60", 2 - 1.0f / 64, {{118, 1.0f / 64}, {1, 0.15625f}}, "FPS: 60"},
      {"58.5 goes down to the even 58", 2 - 1.0f / 64, {{116, 1.0f / 64}, {1, 0.1875f}}, "FPS: 58"},
      {"paused game time still counts", 0.5f, {{31, 1.0f / 60}}, "FPS: 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    // The case's name switches the pause on: it must begin with "paused", or the case runs at
    // normal speed and still passes.
    if (std::string(c.what).find("paused") == 0) tw.world.clock().timeScale = 0;
    engine::UIText& label = AddFpsLabel(tw, c.interval);
    StepFrames(tw, c.frames);
    EXPECT_EQ(label.text(), c.shown);
  }
}

TEST(FPSCounterTest, OneLabelForTheWholeRunAndALaterOneRemovesItself) {
  TestWorld tw;
  engine::UIText& first = AddFpsLabel(tw, 0.5f);
  AddFpsLabel(tw, 0.5f);
  EXPECT_TRUE(rabbit::FPSCounter::instance.Get() ==
              first.gameObject().GetComponent<rabbit::FPSCounter>());
  // The count is checked only after a frame has run, which gives the later object time to go.
  tw.Step();
  EXPECT_EQ(tw.world.ObjectCount(), 1u);
}

TEST(FPSCounterTest, WithoutALabelItSaysSoOnceAndCountsNothing) {
  TestWorld tw;
  auto& counter = tw.world.CreateObject("FPS").AddComponent<rabbit::FPSCounter>();
  tw.Step(60);
  // Comparing the whole list after sixty frames proves the message came once, and that no other
  // error was logged.
  EXPECT_EQ(tw.log.errors(),
            std::vector<std::string>{"FPSCounter: Text component reference is missing!"});
  EXPECT_FALSE(counter.enabled());
  EXPECT_EQ(counter.framesCount, 0);
}

TEST(LoadingTextScriptTest, DotsGrowOncePerSecondOfGameTimeAndStopWhilePaused) {
  TestWorld tw;
  engine::GameObject& object = tw.world.CreateObject("Dots");
  auto& text = object.AddComponent<engine::UIText>();
  text.SetText("Loading");
  object.AddComponent<rabbit::LoadingTextScript>();
  // Frames of 1/64 s add up to whole seconds exactly. The first frame's time counts too: its
  // Update follows the start within the same frame.
  constexpr float kStep = 1.0f / 64;
  tw.world.Step(kStep);
  const std::vector<std::string> expected{".", "..", "...", ".", ".."};
  // One frame has already run, so 63 more complete the first 64/64 s. Later changes need the full
  // 64.
  int framesToStep = 63;
  for (const std::string& shown : expected) {
    const std::string before = text.text();
    // Stops one frame short of the second, to show that the text does not change early.
    for (int i = 1; i < framesToStep; ++i) tw.world.Step(kStep);
    EXPECT_EQ(text.text(), before);
    tw.world.Step(kStep);
    EXPECT_EQ(text.text(), shown);
    framesToStep = 64;
  }
  tw.world.clock().timeScale = 0;
  // Two real seconds, long enough for the dots to change twice if they ran on real time.
  tw.Step(120);
  EXPECT_EQ(text.text(), "..");
}

// Pointers into the test's world, usable only while its TestWorld lives.
struct Zoomed {
  engine::GameObject* object;
  engine::UIButton* button;
  rabbit::ButtonTapZoomScript* zoom;
};

// The resting scale is in place before the zoom script is added, so the script cannot take another
// size as the one to return to. The frame run here lets the components start before a test presses
// the button.
Zoomed AddZoomedButton(TestWorld& tw, engine::Vec3 restingScale) {
  engine::GameObject& object = tw.world.CreateObject("Button");
  object.transform().SetLocalScale(restingScale);
  auto& button = object.AddComponent<engine::UIButton>();
  auto& zoom = object.AddComponent<rabbit::ButtonTapZoomScript>();
  tw.Step();
  return {&object, &button, &zoom};
}

TEST(ButtonTapZoomScriptTest, HeldItEasesTowardItsZoomAndLetGoItIsItsOwnSizeAtOnce) {
  TestWorld tw;
  const engine::Vec3 resting{2, 1, 1};
  Zoomed b = AddZoomedButton(tw, resting);
  b.button->OnPointerDown();
  // A frame as long as the time constant or longer reaches the zoom at once.
  tw.world.Step(0.25f);
  // The zoom multiplies the resting scale by 1.2 on each axis, so an object resting at 2 goes to
  // 2.4.
  EXPECT_EQ(b.object->transform().localScale(), (engine::Vec3{2.4f, 1.2f, 1.2f}));
  b.button->OnPointerUp(true);
  EXPECT_EQ(b.object->transform().localScale(), resting);

  // Short frames cover a share of the way each and never overshoot.
  b.button->OnPointerDown();
  tw.world.Step(0.05f);
  // Each 0.05 s frame covers half of what remains: from 1 toward 1.2 gives 1.1, then half of the
  // last 0.1 gives 1.15.
  EXPECT_FLOAT_EQ(b.object->transform().localScale().y, 1.1f);
  tw.world.Step(0.05f);
  EXPECT_FLOAT_EQ(b.object->transform().localScale().y, 1.15f);
  tw.Step(120);
  EXPECT_LE(b.object->transform().localScale().y, 1.2f);
  // The other argument from the release above; the size must come back at once either way.
  b.button->OnPointerUp(false);
  EXPECT_EQ(b.object->transform().localScale(), resting);
}

TEST(ButtonTapZoomScriptTest, PausedGameTimeHoldsTheZoomWhereItIs) {
  TestWorld tw;
  Zoomed b = AddZoomedButton(tw, {1, 1, 1});
  tw.world.clock().timeScale = 0;
  b.button->OnPointerDown();
  tw.Step(30);
  EXPECT_EQ(b.object->transform().localScale(), (engine::Vec3{1, 1, 1}));
  // The press was taken even though nothing moved, so the unchanged scale comes from the pause and
  // not from an ignored press.
  EXPECT_TRUE(b.zoom->isScaling);
}

TEST(RandomBlinkScriptTest, TheBlinkStartsWithinEighteenSecondsOfGameTimeAtARandomDrawingPlace) {
  std::vector<int> orders;
  // Fixed seeds make the eight random draws repeatable from run to run.
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    TestWorld tw(seed);
    engine::GameObject& object = tw.world.CreateObject("Sparkle");
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    auto& animator =
        object.AddComponent<engine::SpriteAnimator>(tw.world.assets().Animator("home_sparkle"));
    // Off beforehand, so finding it enabled later means the blink script turned it on.
    animator.SetEnabled(false);
    object.AddComponent<rabbit::RandomBlinkScript>();
    tw.Step();
    EXPECT_GE(sprite.sortingOrder, 0);
    EXPECT_LT(sprite.sortingOrder, 1000);
    orders.push_back(sprite.sortingOrder);
    tw.world.clock().timeScale = 0;
    // Thirty real seconds outlast the longest wait of eighteen, so a timer on real time would have
    // fired by now.
    tw.Step(60 * 30);
    EXPECT_FALSE(animator.enabled()) << "a paused game holds the blink back";
    tw.world.clock().timeScale = 1;
    // One frame beyond the limit, so a wait of nearly the full eighteen seconds still ends in
    // time.
    tw.StepSeconds(18 + kFrame);
    EXPECT_TRUE(animator.enabled());
  }
  std::sort(orders.begin(), orders.end());
  // std::unique drops only neighbouring repeats, hence the sort. At least five different orders
  // out of eight are required, which leaves room for chance repeats but fails a constant value.
  EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 4);
}

}  // namespace
