// Escape, as a desktop player uses it: on the home screen it closes the board or dialog on top,
// one at a time, and with nothing open it ends the game. Elsewhere it leaves the game running.
#include <gtest/gtest.h>

#include "flow/flow_run.h"
#include "platform/core/game_object.h"

namespace {

using testing_support::FlowRun;

bool Shown(const FlowRun& run, const char* name) {
  const engine::GameObject* object = run.tw.world.Find(name);
  return object && object->activeSelf();
}

void PressEscape(FlowRun& run) {
  run.tw.input.Key(run.tw.nextFrame(), engine::Key::Escape);
  run.tw.Step();
}

TEST(BackKeyTest, EscapeClosesTheDialogOnTopFirstThenTheBoardThenQuits) {
  FlowRun run(3);
  run.tw.StepSeconds(1);
  run.Tap("LeaderboardButton");
  run.tw.StepSeconds(0.5);
  ASSERT_TRUE(Shown(run, "LeaderboardPanel"));
  // The name dialog opened over the board.
  run.tw.world.Find("DialogPlayerName")->SetActive(true);
  run.tw.StepSeconds(0.5);

  PressEscape(run);
  run.tw.StepSeconds(1);
  EXPECT_FALSE(Shown(run, "DialogPlayerName"));
  EXPECT_TRUE(Shown(run, "LeaderboardPanel")) << "one Escape, one dialog";
  EXPECT_FALSE(run.tw.world.quitRequested());

  PressEscape(run);
  // A second Escape while the board is still on its way out does not quit.
  PressEscape(run);
  run.tw.StepSeconds(1);
  EXPECT_FALSE(Shown(run, "LeaderboardPanel"));
  EXPECT_FALSE(run.tw.world.quitRequested());

  const std::uint64_t presented = run.tw.backend.framesPresented();
  run.tw.input.Key(run.tw.nextFrame(), engine::Key::Escape);
  EXPECT_FALSE(engine::RunFrame(run.tw.world, run.tw.backend)) << "the loop ends";
  EXPECT_EQ(run.tw.backend.framesPresented(), presented + 1) << "after showing that frame";
  EXPECT_EQ(run.scene(), rabbit::kHomeSceneName);
}

TEST(BackKeyTest, EscapeInTheStoryOrTheGameLeavesThemRunning) {
  FlowRun run(0);
  run.tw.StepSeconds(1);
  run.Tap("PlayButton");
  ASSERT_TRUE(run.StepUntilScene(rabbit::kStorySceneName));
  PressEscape(run);
  run.tw.StepSeconds(3);
  run.Tap("ContinueButton");
  ASSERT_TRUE(run.StepUntilScene(rabbit::kGameSceneName));
  PressEscape(run);
  run.tw.Step();
  EXPECT_FALSE(run.tw.world.quitRequested());
  EXPECT_EQ(run.scene(), rabbit::kGameSceneName);
}

}  // namespace
