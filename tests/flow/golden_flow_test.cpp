// A whole seeded run of the game the way a player meets it, played by the bot from a fresh
// install: the home screen, chapter one, a fall on level three, home again, straight into the
// game, and home after the second fall. Every log line and every scene change is stamped with
// its frame and compared with the stored run. RR_UPDATE_GOLDEN=1 rewrites the stored run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "flow/flow_run.h"
#include "support/golden_file.h"

namespace {

const std::string kGoldenPath = std::string(RR_SOURCE_DIR) + "/tests/flow/golden/flow_seed1.log";

TEST(GoldenFlowTest, HomeStoryGameAndHomeAgainTwiceWriteTheStoredRun) {
  testing_support::FlowRun run;
  rabbit::Autoplay bot(3);
  run.tw.afterInput = [&](engine::Input& input) { bot.Feed(run.tw.world, input); };

  std::vector<std::string> actual;
  std::size_t logged = 0;
  std::string scene;
  int homecomings = 0;
  for (int frame = 0; frame < 60 * 180 && homecomings < 2; ++frame) {
    const std::uint64_t number = run.tw.world.clock().frameCount;
    const std::vector<std::string>& log = run.tw.log.lines();
    for (; logged < log.size(); ++logged) {
      actual.push_back("frame " + std::to_string(number) + " | " + log[logged]);
    }
    if (run.scene() != scene) {
      scene = run.scene();
      actual.push_back("frame " + std::to_string(number) + " | scene: " + scene);
      if (scene == "Home" && number > 1) ++homecomings;
    }
    run.tw.Step();
  }
  ASSERT_EQ(homecomings, 2) << "the bot never came home twice";

  testing_support::ExpectMatchesGolden(kGoldenPath, actual);
}

}  // namespace
