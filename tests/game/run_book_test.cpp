// The runs of a device as the leaderboard replays them: numbers that only rise, kept beside the
// device id across restarts, and a played run's record that replays to what the run showed.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/module_device_info.h"
#include "game/game_scene_run.h"
#include "game/run_book.h"
#include "game/run_watch_script.h"
#include "rules/run_replay.h"
#include "rules/run_seed.h"
#include "support/log_capture.h"
#include "support/loopback_client_world.h"
#include "support/temp_dir.h"

namespace {

using rabbit::RunBook;

std::string NumberFile(const testing_support::TempDir& dir) {
  return dir.path() + "/" + RunBook::kRunNumberFileName;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::trunc) << text;
}

TEST(RunBook, NumbersRunsOnFromTheLastOneKeptBesideTheDeviceId) {
  testing_support::TempDir dir;
  rabbit::ModuleDeviceInfo device(testing_support::OnlineModule(), dir.path());
  {
    RunBook book;
    book.KeepNumbersIn(dir.path());
    EXPECT_EQ(book.BeginRun(&device), rabbit::rules::RunSeed(device.UniqueIdentifier(), 1));
    book.BeginRun(&device);
    EXPECT_EQ(book.record().runNumber, 2u);
    EXPECT_EQ(book.record().deviceId, device.UniqueIdentifier());
    EXPECT_FALSE(book.record().fixedSeed);
  }
  // The game started again: the numbers go on, never played twice.
  RunBook restarted;
  restarted.KeepNumbersIn(dir.path());
  restarted.BeginRun(&device);
  EXPECT_EQ(restarted.record().runNumber, 3u);

  // A damaged file must not send the numbers back below those already played.
  testing_support::LogCapture log;
  Write(NumberFile(dir), "3x\n");
  RunBook afterDamage;
  afterDamage.KeepNumbersIn(dir.path());
  afterDamage.BeginRun(&device);
  EXPECT_GT(afterDamage.record().runNumber, 1000000000u);
  EXPECT_EQ(log.LinesStartingWith("The run number file ").size(), 1u);
  std::ifstream kept(NumberFile(dir));
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, std::to_string(afterDamage.record().runNumber));
}

TEST(RunBook, APlayedRunReplaysToTheLevelsItClearedAndItsFall) {
  testing_support::GameSceneRun run;
  rabbit::Autoplay bot(5);
  run.tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
  ASSERT_TRUE(
      run.tw.StepUntil([&] { return run.tw.log.Contains("You're dead! Restart Game"); }, 60 * 120));
  ASSERT_NE(RunBook::Shared().lastRun(), nullptr);
  const rabbit::rules::RunRecord& record = *RunBook::Shared().lastRun();
  EXPECT_EQ(record.levels.size(), 5u);
  EXPECT_TRUE(record.fixedSeed) << "a test world's runs are seeded";
  const rabbit::rules::ReplayVerdict verdict = rabbit::rules::VerifyScore(record, 4);
  EXPECT_TRUE(verdict.valid) << verdict.rule << " at level " << verdict.level << ", move "
                             << verdict.move;
  EXPECT_TRUE(verdict.fell);
  EXPECT_EQ(run.tw.log.LinesStartingWith("Finished! Next level: ").size(), 4u);

  // Its bytes replay the same.
  rabbit::rules::RunRecord read;
  std::string problem;
  ASSERT_TRUE(rabbit::rules::DecodeRunRecord(rabbit::rules::EncodeRunRecord(record), read, problem))
      << problem;
  EXPECT_TRUE(rabbit::rules::VerifyScore(read, 4).valid);
}

}  // namespace

namespace {

// The game's lines of a run, up to and with its fall.
std::vector<std::string> RunLines(const testing_support::LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.lines()) {
    if (line.rfind("Finished! Next level: ", 0) == 0 || line == "You're dead! Restart Game") {
      lines.push_back(line);
    }
    if (line == "You're dead! Restart Game") break;
  }
  return lines;
}

TEST(RunWatch, PlaysARecordedRunBackHopForHop) {
  rabbit::rules::RunRecord played;
  std::vector<std::string> playedLines;
  {
    testing_support::GameSceneRun run;
    rabbit::Autoplay bot(4);
    run.tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
    ASSERT_TRUE(run.tw.StepUntil([&] { return run.tw.log.Contains("You're dead! Restart Game"); },
                                 60 * 120));
    ASSERT_NE(RunBook::Shared().lastRun(), nullptr);
    played = *RunBook::Shared().lastRun();
    playedLines = RunLines(run.tw.log);
  }
  ASSERT_EQ(playedLines.size(), 4u) << "three levels cleared, the fall on the fourth";

  // Another seed for everything else, as a later start of the game would have.
  testing_support::TestWorld tw(99);
  struct WatchOnlyHere {
    explicit WatchOnlyHere(const rabbit::rules::RunRecord& record) {
      RunBook::Shared().Watch(record, "Ann");
    }
    ~WatchOnlyHere() { RunBook::Shared().EndWatch(); }
  } watching(played);
  tw.world.RegisterScene("Game", rabbit::BuildGameScene);
  tw.world.LoadScene("Game");
  const auto finished = [] {
    const rabbit::RunWatchScript* watch = rabbit::RunWatchScript::Instance.Get();
    return watch && watch->finished();
  };
  ASSERT_TRUE(tw.StepUntil(finished, 60 * 120));
  EXPECT_EQ(RunLines(tw.log), playedLines);

  // The watched run is recorded anew, move for move and frame for frame.
  EXPECT_EQ(rabbit::rules::EncodeRunRecord(RunBook::Shared().replayed()),
            rabbit::rules::EncodeRunRecord(played));
}

}  // namespace
