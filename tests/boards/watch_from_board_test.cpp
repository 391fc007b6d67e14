// Watching a board row's best run, in the real scenes against a loopback service: a tap on the
// row fetches the player's record and plays it in the "Game" scene with "Watching NAME", hop for
// hop as the run was played, and brings the player home again; nothing of the watched run is
// stored or submitted as the watcher's own. A failed fetch leaves the board as it was, and a
// finger that scrolls the list fetches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game/game_scene_run.h"
#include "game/run_book.h"
#include "game/run_watch_script.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "online/leaderboard_scroll_script.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_text.h"
#include "scenes/scene_table.h"
#include "support/loopback_client_world.h"

namespace {

using rabbit::RunBook;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;

constexpr const char* kWatchedId = "0b6c3f5e-7d1a-4c2b-9e8f-1a2b3c4d5e6f";

std::vector<std::string> RunLines(const testing_support::LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& line : log.lines()) {
    if (line.rfind("Finished! Next level: ", 0) == 0 || line == "You're dead! Restart Game") {
      lines.push_back(line);
    }
  }
  return lines;
}

// A run the bot plays on another device, falling on level 4, and the lines it wrote.
struct PlayedRun {
  rabbit::rules::RunRecord record;
  std::vector<std::string> lines;
};

const PlayedRun& BotRun() {
  static const PlayedRun played = [] {
    PlayedRun run;
    testing_support::GameSceneRun scene;
    rabbit::Autoplay bot(4);
    scene.tw.afterInput = [&bot](engine::Input& input) { bot.Feed(input); };
    const bool fell = scene.tw.StepUntil(
        [&] { return scene.tw.log.Contains("You're dead! Restart Game"); }, 60 * 120);
    EXPECT_TRUE(fell);
    if (RunBook::Shared().lastRun()) run.record = *RunBook::Shared().lastRun();
    run.record.deviceId = kWatchedId;  // another device's run, as a board row holds it
    run.lines = RunLines(scene.tw.log);
    return run;
  }();
  return played;
}

class WatchFromBoardTest : public ::testing::Test {
 protected:
  WatchFromBoardTest() {
    played_ = &BotRun();
    online.game.preferences->SetString("name", "Watcher");
    online.game.preferences->SetInt("best", 1);
    server.Answer("/country", {200, R"({"country": "GB"})"});
    server.Answer("/leaderboard", {200, std::string(R"({")") + kWatchedId +
                                            R"(": {"name": "Ann", "region": "de", "score": 3}})"});
    server.Answer(
        "/run", {200, rabbit::rules::EncodeRunRecord(played_->record), "application/octet-stream"});
    rabbit::OpenGameScenes(online.game.world, [this](engine::World&) {
      if (!clientAdded_) online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
      clientAdded_ = true;
    });
  }
  ~WatchFromBoardTest() override { RunBook::Shared().EndWatch(); }

  void Tap(const engine::Component& control) {
    const engine::Rect rect = control.gameObject().GetComponent<engine::UIElement>()->screenRect();
    TapAt({rect.x + rect.width / 2, rect.y + rect.height / 2});
  }
  // A row scrolled part way out of its list shows only where it is in the list's window: the
  // panel's frame covers the rest, and takes the touches there.
  void TapWhereShown(const rabbit::LeaderboardEntryScript& row) {
    const engine::Rect rect = row.gameObject().GetComponent<engine::UIElement>()->screenRect();
    const engine::Transform* list = &row.transform();
    while (list && !list->gameObject().GetComponent<rabbit::LeaderboardScrollScript>()) {
      list = list->parent();
    }
    ASSERT_NE(list, nullptr);
    const engine::Rect window = list->gameObject()
                                    .GetComponent<rabbit::LeaderboardScrollScript>()
                                    ->viewport.Get()
                                    ->screenRect();
    const float bottom = std::max(rect.yMin(), window.yMin());
    const float top = std::min(rect.yMax(), window.yMax());
    ASSERT_LT(bottom, top) << "the row is out of sight";
    TapAt({rect.x + rect.width / 2, (bottom + top) / 2});
  }
  void TapAt(engine::Vec2 at) {
    const std::uint64_t frame = online.game.nextFrame();
    online.game.input.Touch(frame, {1, engine::TouchPhase::Began, at});
    online.game.input.Touch(frame + 1, {1, engine::TouchPhase::Ended, at});
    online.game.Step(2);
  }

  // Opens the board and waits for Ann's row.
  rabbit::LeaderboardEntryScript& OpenBoardRow() {
    engine::World& world = online.game.world;
    EXPECT_TRUE(online.StepUntil([&] { return world.Find("LeaderboardButton") != nullptr; }));
    online.game.StepSeconds(1.5);  // the loader's overlay has opened
    Tap(*world.Find("LeaderboardButton")->GetComponent<engine::UIButton>());
    rabbit::LeaderboardEntryScript* row = nullptr;
    EXPECT_TRUE(online.StepUntil([&] {
      auto* board = world.FindComponent<rabbit::LeaderboardScript>();
      row =
          board && board->contentGlobal.Get()
              ? board->contentGlobal.Get()->GetComponentInChildren<rabbit::LeaderboardEntryScript>()
              : nullptr;
      return row != nullptr;
    }));
    online.game.StepSeconds(0.6);  // the board has popped up
    return *row;
  }

  std::string ActiveScene() const { return online.game.world.activeSceneName(); }
  std::string WatchLabel() const {
    const engine::GameObject* label = online.game.world.Find("Watching");
    return label ? label->GetComponent<engine::UIText>()->text() : std::string();
  }

  const PlayedRun* played_ = nullptr;
  LoopbackClientWorld online;
  LoopbackHttpsServer server;
  bool clientAdded_ = false;
};

TEST_F(WatchFromBoardTest, ATappedRowPlaysThatPlayersBestRunHopForHopAndComesHome) {
  Tap(OpenBoardRow());
  ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kGameSceneName; }));
  std::vector<std::string> runTargets;
  for (const auto& request : server.Received()) {
    if (request.path == "/run") runTargets.push_back(request.target);
  }
  EXPECT_EQ(runTargets, std::vector<std::string>{std::string("/run?i=rabbitroad&p=") + kWatchedId});
  online.game.Step();
  EXPECT_EQ(WatchLabel(), "Watching Ann");
  online.game.log.Clear();

  // The watch plays out with the run's own lines and its fall, then the way home.
  ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kHomeSceneName; }));
  EXPECT_EQ(RunLines(online.game.log), played_->lines);
  EXPECT_TRUE(online.game.log.errors().empty()) << online.game.log.errors().front();
  // Ann's levels are no best of the watcher's, and nothing was sent as theirs.
  EXPECT_TRUE(online.game.log.LinesStartingWith("NetworkController.SubmitScore()").empty());
  EXPECT_EQ(online.game.preferences->GetInt("best", 0), 1);
  EXPECT_EQ(RunBook::Shared().watched(), nullptr);
  // The rabbit hopped at the recorded times: the watch, recorded anew, is the run itself.
  EXPECT_EQ(rabbit::rules::EncodeRunRecord(RunBook::Shared().replayed()),
            rabbit::rules::EncodeRunRecord(played_->record));
}

TEST_F(WatchFromBoardTest, AWatchAfterThePlayersOwnRunLeavesThatRunTheirLastOne) {
  // The player's own run first: the bot presses play and falls on level 2.
  rabbit::Autoplay bot(2);
  online.game.afterInput = [&](engine::Input& input) { bot.Feed(online.game.world, input); };
  ASSERT_TRUE(
      online.StepUntil([&] { return online.game.log.Contains("You're dead! Restart Game"); },
                       std::chrono::seconds(120)));
  ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kHomeSceneName; }));
  online.game.afterInput = nullptr;
  ASSERT_NE(RunBook::Shared().lastRun(), nullptr);
  const std::string own = rabbit::rules::EncodeRunRecord(*RunBook::Shared().lastRun());
  EXPECT_EQ(RunBook::Shared().lastRun()->levels.size(), 2u);

  Tap(OpenBoardRow());
  ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kGameSceneName; }));
  ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kHomeSceneName; }));
  ASSERT_EQ(RunBook::Shared().replayed().levels.size(), played_->record.levels.size());

  // What --run-record writes and what a next best would carry are still the player's own run.
  ASSERT_NE(RunBook::Shared().lastRun(), nullptr);
  EXPECT_EQ(rabbit::rules::EncodeRunRecord(*RunBook::Shared().lastRun()), own);
  EXPECT_EQ(rabbit::rules::EncodeRunRecord(RunBook::Shared().record()), own);
  EXPECT_EQ(online.game.preferences->GetInt("best", 0), 1);
  EXPECT_TRUE(online.game.log.LinesStartingWith("NetworkController.SubmitScore()").empty());
}

TEST_F(WatchFromBoardTest, TheHomeButtonAndEscapeLeaveAWatchAndThePlayersOwnKeysDoNotSteerIt) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the home button");
    Tap(OpenBoardRow());
    ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kGameSceneName; }));
    online.game.StepSeconds(3);
    const std::size_t hops = RunBook::Shared().replayed().levels.empty()
                                 ? 0
                                 : RunBook::Shared().replayed().levels[0].moves.size();
    // An arrow key of the watcher's own is no move of the watched run.
    online.game.input.Key(online.game.nextFrame(), engine::Key::Left);
    online.game.Step(30);
    ASSERT_FALSE(RunBook::Shared().replayed().levels.empty());
    EXPECT_LE(RunBook::Shared().replayed().levels[0].moves.size(),
              played_->record.levels[0].moves.size());
    EXPECT_GE(RunBook::Shared().replayed().levels[0].moves.size(), hops);
    if (escape) {
      online.game.input.Key(online.game.nextFrame(), engine::Key::Escape);
      online.game.Step();
    } else {
      Tap(*online.game.world.Find("HomeButton")->GetComponent<engine::UIButton>());
    }
    ASSERT_TRUE(online.StepUntil([&] { return ActiveScene() == rabbit::kHomeSceneName; }));
    EXPECT_EQ(RunBook::Shared().watched(), nullptr);
  }
  EXPECT_TRUE(online.game.log.LinesStartingWith("NetworkController.SubmitScore()").empty());
}

TEST_F(WatchFromBoardTest, AFailedFetchOrADragOfTheListLeavesTheBoardAsItWas) {
  // A list longer than its window, so a drag scrolls it under the finger.
  std::string board =
      std::string(R"({")") + kWatchedId + R"(": {"name": "Ann", "region": "de", "score": 30})";
  for (int i = 0; i < 20; ++i) {
    board += ",\"player-" + std::to_string(i) + R"(": {"name": "P", "region": "gb", "score": )" +
             std::to_string(i) + "}";
  }
  server.Answer("/leaderboard", {200, board + "}"});
  rabbit::LeaderboardEntryScript& row = OpenBoardRow();
  const engine::Ref<rabbit::LeaderboardEntryScript> kept(row);
  struct Case {
    const char* what;
    testing_support::CannedAnswer answer;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no run kept",
       {404, "none\n", "text/plain"},
       "NetworkController.GetRun() request failed: the board keeps no run of this player "
       "(HTTP status 404)"},
      {"a damaged record",
       {200, "RRUN\x01", "application/octet-stream"},
       "NetworkController.GetRun() request failed: the answer is no run record (the record is "
       "truncated)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Answer("/run", c.answer);
    online.game.log.Clear();
    Tap(*kept.Get());
    ASSERT_TRUE(online.StepUntil([&] { return !online.game.log.errors().empty(); }));
    online.game.StepSeconds(1);
    EXPECT_EQ(online.game.log.errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(ActiveScene(), rabbit::kHomeSceneName);
    EXPECT_TRUE(kept.IsAlive());
    EXPECT_TRUE(kept.Get()->isActiveAndEnabled());
  }

  // A finger that goes down on a row and drags the list is a scroll, not a tap, though the row
  // it drags stays under it.
  std::vector<rabbit::LeaderboardEntryScript*> rows;
  kept.Get()->transform().parent()->gameObject().GetComponentsInChildren(rows);
  ASSERT_GE(rows.size(), 4u);
  const engine::Ref<rabbit::LeaderboardEntryScript> dragged(*rows[3]);
  const std::size_t asked = server.ReceivedCount();
  const engine::Rect rect = rows[3]->gameObject().GetComponent<engine::UIElement>()->screenRect();
  const engine::Vec2 start{rect.x + rect.width / 2, rect.y + rect.height / 2};
  const std::uint64_t frame = online.game.nextFrame();
  online.game.input.Touch(frame, {1, engine::TouchPhase::Began, start});
  for (int step = 1; step <= 6; ++step) {
    online.game.input.Touch(frame + static_cast<std::uint64_t>(step),
                            {1, engine::TouchPhase::Moved, {start.x, start.y + 5.0f * step}});
  }
  online.game.input.Touch(frame + 7, {1, engine::TouchPhase::Ended, {start.x, start.y + 30}});
  online.game.Step(8);
  online.game.StepSeconds(2);  // the list's glide has come to rest
  // A tap after it fetches once: the drag asked for nothing before it.
  online.game.log.Clear();
  TapWhereShown(*dragged.Get());
  ASSERT_TRUE(online.StepUntil([&] { return !online.game.log.errors().empty(); }));
  online.game.StepSeconds(1);
  EXPECT_EQ(server.ReceivedCount(), asked + 1);
  EXPECT_EQ(online.game.log.errors().size(), 1u);
}

}  // namespace
