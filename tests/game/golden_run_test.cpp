// A whole seeded run of the "Game" scene played by the bot: five levels cleared and a fall on
// the sixth. Its complete log is compared line by line with the stored run, so any change to
// what the game writes, or when, shows up here. RR_UPDATE_GOLDEN=1 rewrites the stored run.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "scenes/game_scene.h"
#include "support/test_world.h"

namespace {

const std::string kGoldenPath =
    std::string(RR_SOURCE_DIR) + "/tests/game/golden/autoplay_seed1.log";

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::trunc);
  for (const auto& line : lines) out << line << '\n';
}

TEST(GoldenRunTest, SeededAutoplayOfFiveLevelsAndAFallWritesTheStoredLog) {
  testing_support::TestWorld tw(1);
  rabbit::Autoplay bot(6);
  tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
  tw.world.RegisterScene("Game", rabbit::BuildGameScene);
  tw.world.LoadScene("Game");

  const std::string deathLine = "You're dead! Restart Game";
  ASSERT_TRUE(tw.StepUntil([&] { return tw.log.Contains(deathLine); }, 60 * 120))
      << "the bot never fell on the sixth level";
  const std::vector<std::string>& actual = tw.log.lines();

  if (const char* update = std::getenv("RR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    WriteLines(kGoldenPath, actual);
    GTEST_SKIP() << "rewrote " << kGoldenPath << " with " << actual.size() << " lines";
  }

  const std::vector<std::string> expected = ReadLines(kGoldenPath);
  ASSERT_FALSE(expected.empty()) << kGoldenPath
                                 << " is missing or empty; run with RR_UPDATE_GOLDEN=1";
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1;
  }
  ASSERT_EQ(actual.size(), expected.size())
      << "the logs agree on their first " << std::min(actual.size(), expected.size())
      << " lines; first extra line: "
      << (actual.size() > expected.size() ? actual[expected.size()] : expected[actual.size()]);
}

}  // namespace
