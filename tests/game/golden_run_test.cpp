// A whole seeded run of the "Game" scene played by the bot: five levels cleared and a fall on
// the sixth. Every line of the stored run carries the frame it happened on: the game's own log
// lines, and a line each time the label's text or the rabbit's control changes. So a change to
// what the game writes, or to when anything happens (a wait made longer, a build made slower),
// shows up here as the first line that differs.
//
// To store a new run on purpose, after a change of timing or of log lines that is meant:
//   RR_UPDATE_GOLDEN=1 build/asan/tests/rr_tests --gtest_filter='GoldenRunTest.*'
// then read the difference in tests/game/golden/autoplay_seed1.log before committing it.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "support/golden_file.h"
#include "support/test_world.h"

namespace {

const std::string kGoldenPath =
    std::string(RR_SOURCE_DIR) + "/tests/game/golden/autoplay_seed1.log";
const std::string kDeathLine = "You're dead! Restart Game";

// Writes down, after each frame, what that frame logged and what it changed on screen.
class RunRecorder {
 public:
  explicit RunRecorder(testing_support::TestWorld& tw) : tw_(tw) {}

  void Record() {
    const std::vector<std::string>& log = tw_.log.lines();
    for (; logged_ < log.size(); ++logged_) Stamp(log[logged_]);

    const auto* text = tw_.world.FindComponent<engine::UIText>();
    const std::string label = text ? text->text() : std::string();
    if (label != label_) Stamp("label: " + label);
    label_ = label;

    const rabbit::PlayerController* rabbit = rabbit::PlayerController::Instance.Get();
    const bool control = rabbit && rabbit->CanControl;
    if (control != control_) Stamp(control ? "control: on" : "control: off");
    control_ = control;
  }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Stamp(const std::string& what) {
    lines_.push_back("frame " + std::to_string(tw_.world.clock().frameCount) + " | " + what);
  }

  testing_support::TestWorld& tw_;
  std::vector<std::string> lines_;
  std::size_t logged_ = 0;
  std::string label_;
  bool control_ = false;
};

TEST(GoldenRunTest, SeededAutoplayOfFiveLevelsAndAFallWritesTheStoredRunFrameByFrame) {
  testing_support::TestWorld tw(1);
  rabbit::Autoplay bot(6);
  tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
  tw.world.RegisterScene("Game", rabbit::BuildGameScene);
  RunRecorder recorder(tw);
  tw.world.LoadScene("Game");
  recorder.Record();
  for (int frame = 0; frame < 60 * 120 && !tw.log.Contains(kDeathLine); ++frame) {
    tw.Step();
    recorder.Record();
  }
  ASSERT_TRUE(tw.log.Contains(kDeathLine)) << "the bot never fell on the sixth level";
  testing_support::ExpectMatchesGolden(kGoldenPath, recorder.lines());
}

}  // namespace
