// Scores the board can trust, over HTTPS against both stores: a submission carries its run's
// record, which the service replays with the game's own rules before anything is stored; a later
// submission of the same run carries only the levels since; the record of each player's best
// comes back from /run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "recorded_runs.h"
#include "rules/run_record.h"
#include "rules/run_replay.h"

extern char** environ;

namespace board {
namespace {

namespace rules = rabbit::rules;
using rules::RunRecord;

struct Answer {
  int status = -1;
  std::string body;
  std::string retryAfter;
};

class VerifiedBoard : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    settings().requireRecord = true;
  }

  static Answer From(const httplib::Result& result) {
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Retry-After")};
  }

  // POST /submit of a signed message with these bytes as the record.
  Answer PostBytes(const std::string& message, const std::string& bytes) {
    return From(client_->Post(SubmitTarget(message, signer_->Sign(message)), bytes,
                              "application/octet-stream"));
  }

  // The record's run submitted with `score` as the game does: M names the record's device.
  Answer Post(const RunRecord& record, int score, const std::string& name = "Ann") {
    return PostBytes(Message(score, name, "US", record.deviceId), rules::EncodeRunRecord(record));
  }

  Answer BestRun(const std::string& player, const std::string& game = "rabbitroad") {
    return From(client_->Get(("/run?i=" + game + "&p=" + player).c_str()));
  }

  int GlobalScore(const std::string& player) {
    const auto board = Board("global");
    return board.contains(player) ? board[player]["score"].get<int>() : -1;
  }
};

TEST_P(VerifiedBoard, ARunThatReplaysToItsScoreIsStoredAndItsRecordServed) {
  StartService();
  const std::string ann = DeviceId(1);
  const RunRecord run = PlayedRun(ann, 3, 5, true);
  const Answer answer = Post(run, 5);
  EXPECT_EQ(200, answer.status) << answer.body;
  EXPECT_EQ(5, GlobalScore(ann));
  EXPECT_EQ(5, Board("US")[ann]["score"]);

  const auto served = client_->Get(("/run?i=rabbitroad&p=" + ann).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(200, served->status);
  EXPECT_EQ("application/octet-stream", served->get_header_value("Content-Type"));
  EXPECT_EQ(rules::EncodeRunRecord(run), served->body);

  // A later run scoring less leaves the best's record; one scoring more takes its place.
  EXPECT_EQ(200, Post(PlayedRun(ann, 4, 2, true), 2).status);
  EXPECT_EQ(rules::EncodeRunRecord(run), BestRun(ann).body);
  const RunRecord better = PlayedRun(ann, 5, 7, false);
  EXPECT_EQ(200, Post(better, 7).status);
  EXPECT_EQ(rules::EncodeRunRecord(better), BestRun(ann).body);

  const std::pair<std::string, int> asked[] = {
      {"/run?i=rabbitroad&p=" + DeviceId(2), 404},  // no run kept
      {"/run?i=othergame&p=" + ann, 404},
      {"/run?i=rabbitroad&p=not-a-device", 400},
      {"/run?i=rabbitroad", 400},
      {"/run?i=rabbitroad&p=%zz", 400},
  };
  for (const auto& [target, status] : asked) EXPECT_EQ(status, Get(target)) << target;
}

// Each forgery is refused with its reason, and the board, the best run and the kept run are as
// they were: the honest continuation of the kept run is still taken afterwards.
TEST_P(VerifiedBoard, RefusesEachForgeryAndChangesNothing) {
  settings().limits.maxBodyBytes = 64;  // the record's cap holds for submissions all the same
  StartService();
  const std::string dee = DeviceId(3), eve = DeviceId(4);
  const RunRecord kept = PlayedRun(dee, 6, 8, true);
  ASSERT_EQ(200, Post(UpToLevel(kept, 2), 2).status);
  const std::string keptBest = BestRun(dee).body;

  // A forgery of run 7, cleared to level 5 and falling on 6, unless it says otherwise.
  struct Forgery {
    const char* what;
    int status;
    std::string line;  // what the answer holds
    std::function<void(RunRecord&)> forge = [](RunRecord&) {};
    int score = 5;
  };
  const std::vector<Forgery> forgeries = {
      {"a score raised by one", 403,
       "refused: the record clears 5 levels, not the 6 claimed at level 6 (run 7 of " + dee + ")",
       [](RunRecord&) {}, 6},
      {"a move changed", 403, "a step into the water before the record's end at level 3, move 1",
       [](RunRecord& r) { r.levels[2].moves[0].direction = rules::DirectionIndex(rules::kDown); }},
      {"a level dropped", 403,
       "refused: ", [](RunRecord& r) { r.levels.erase(r.levels.begin() + 1); }, 4},
      {"a move before the road sank", 403, "a move before the road was handed over at level 4",
       [](RunRecord& r) {
         for (rules::RecordedMove& m : r.levels[3].moves) m.timeMs -= 400;
       }},
      {"a level faster than its hops", 403, "a keyboard move sooner than a hop",
       [](RunRecord& r) {
         auto& moves = r.levels[4].moves;
         for (std::size_t i = 1; i < moves.size(); ++i) {
           moves[i].timeMs = moves[0].timeMs + static_cast<std::uint32_t>(100 * i);
         }
       }},
      // On the wire a time never goes below the one before: the second comes at once.
      {"moves out of time order", 403,
       "a keyboard move sooner than a hop after the one before at level 2, move 2",
       [](RunRecord& r) { std::swap(r.levels[1].moves[0].timeMs, r.levels[1].moves[1].timeMs); }},
      {"two moves swapped", 403, "refused: ",
       [](RunRecord& r) {
         auto& moves = r.levels[3].moves;
         for (std::size_t i = 1; i < moves.size(); ++i) {
           if (moves[i].direction == moves[i - 1].direction) continue;
           std::swap(moves[i].direction, moves[i - 1].direction);
           break;
         }
       }},
      {"another device's record", 403, "another device",
       [&](RunRecord& r) { r = PlayedRun(eve, 7, 5, true); }},
      {"a record moved to another device", 403, "refused: ",
       [&](RunRecord& r) {
         r = PlayedRun(eve, 7, 5, true);
         r.deviceId = dee;
       }},
      {"a run given a fixed seed", 403, "fixed seed", [](RunRecord& r) { r.fixedSeed = 99; }},
      {"a reused run number", 409, "", [&](RunRecord& r) { r = PlayedRun(dee, 5, 5, true); }},
      {"a continuation of no kept run", 409, "",
       [&](RunRecord& r) { r = PlayedRun(dee, 7, 5, true).From(3); }},
      {"a continuation from the wrong level", 409, "",
       [&](RunRecord& r) { r = PlayedRun(dee, 6, 5, true).From(4); }},
  };
  for (const Forgery& forgery : forgeries) {
    SCOPED_TRACE(forgery.what);
    RunRecord record = PlayedRun(dee, 7, 5, true);
    forgery.forge(record);
    const Answer answer =
        PostBytes(Message(forgery.score, "Forger", "US", dee), rules::EncodeRunRecord(record));
    EXPECT_EQ(forgery.status, answer.status) << answer.body;
    EXPECT_NE(std::string::npos, answer.body.find(forgery.line)) << answer.body;
  }

  // Bytes that are no whole record of this version.
  const std::string honest = rules::EncodeRunRecord(PlayedRun(dee, 7, 5, true));
  std::string newer = honest;
  newer[4] = 2;  // the version, right after "RRUN"
  const std::pair<std::string, std::string> malformed[] = {
      {honest.substr(0, honest.size() - 1), "truncated"},
      {std::string(rules::kRunRecordCap + 1, 'R'), "larger than"},
      {newer, "newer version"},
      {"", "not a run record"},
  };
  for (const auto& [bytes, line] : malformed) {
    const Answer answer = PostBytes(Message(5, "Forger", "US", dee), bytes);
    EXPECT_EQ(400, answer.status) << line;
    EXPECT_NE(std::string::npos, answer.body.find(line)) << answer.body;
  }
  // A bare signed message gets nothing where records are required.
  EXPECT_EQ(403, Submit(9, "Forger", "US", dee));

  EXPECT_EQ(2, GlobalScore(dee));
  EXPECT_EQ("Ann", Board("global")[dee]["name"]) << "a refused submission changes no name";
  EXPECT_EQ(keptBest, BestRun(dee).body);
  EXPECT_EQ(-1, GlobalScore(eve));
  EXPECT_EQ(200, Post(kept.From(3), 8).status) << "the kept run is continued as before";
}

// A long run is sent a piece at a time, each piece the levels since the last accepted one; the
// best run served is the whole of it. A whole record sent again (its answer was lost) changes
// nothing, and an older copy of a shorter one does not set the kept run back.
TEST_P(VerifiedBoard, PartialSubmissionsContinueTheRunAndRetransmissionsAreIdempotent) {
  StartService();
  const std::string fay = DeviceId(5);
  const RunRecord run = PlayedRun(fay, 11, 9, true);
  ASSERT_EQ(200, Post(UpToLevel(run, 3), 3).status);
  ASSERT_EQ(200, Post(UpToLevel(run, 3), 3).status) << "the same record again";
  ASSERT_EQ(200, Post(UpToLevel(run, 6).From(4), 6).status);
  ASSERT_EQ(200, Post(UpToLevel(run, 2), 2).status) << "a late copy of an older submission";
  EXPECT_EQ(200, Post(UpToLevel(run, 7).From(7), 7).status) << "continues from level 7 still";
  EXPECT_EQ(rules::EncodeRunRecord(UpToLevel(run, 7)), BestRun(fay).body);

  // After a failure the client sends the whole record; then the fall, as a piece.
  ASSERT_EQ(200, Post(UpToLevel(run, 8), 8).status);
  const Answer fell = Post(run.From(9), 9);
  ASSERT_EQ(200, fell.status) << fell.body;
  EXPECT_EQ(9, GlobalScore(fay));
  const std::string whole = BestRun(fay).body;
  EXPECT_EQ(rules::EncodeRunRecord(run), whole);
  RunRecord served;
  std::string problem;
  ASSERT_TRUE(rules::DecodeRunRecord(whole, served, problem)) << problem;
  EXPECT_TRUE(rules::VerifyScore(served, 9).valid) << "the best run replays to its score";

  EXPECT_EQ(200, Post(run, 9).status) << "the whole run again";
  EXPECT_EQ(409, Post(run.From(10), 9).status) << "nothing continues a run that fell";
  EXPECT_EQ(9, GlobalScore(fay));
  EXPECT_EQ(whole, BestRun(fay).body);
}

// Where the settings let them in (a test board), bare signed scores and runs of a fixed seed.
TEST_P(VerifiedBoard, BareScoresAndFixedSeedsAreTakenOnlyWhereTheSettingsAllow) {
  settings().requireRecord = false;
  settings().allowFixedSeeds = true;
  StartService();
  EXPECT_EQ(200, Post(PlayedRun(DeviceId(9), 1, 3, true, 12345), 3).status);
  const std::string gus = DeviceId(6);
  EXPECT_EQ(200, Post(PlayedRun(gus, 1, 4, true), 4).status) << "a record is still verified";
  EXPECT_EQ(403, Post(PlayedRun(gus, 2, 4, true), 5).status);
  EXPECT_EQ(200, BestRun(gus).status);
  EXPECT_EQ(200, Submit(3, "Gus", "US", gus));
  EXPECT_EQ(200, BestRun(gus).status) << "a lower bare score leaves the best run";
  // A best without a record has none to show: the old one is not its run.
  EXPECT_EQ(200, Submit(12, "Gus", "US", gus));
  EXPECT_EQ(12, GlobalScore(gus));
  EXPECT_EQ(404, BestRun(gus).status);
}

TEST_P(VerifiedBoard, RateLimitsPerDeviceAndPerAddressAnswer429WithRetryAfter) {
  settings().limits.deviceSubmitsPerMinute = 2;
  settings().limits.addressSubmitsPerMinute = 4;
  StartService();
  const std::string hal = DeviceId(7), ida = DeviceId(8);
  EXPECT_EQ(200, Post(PlayedRun(hal, 1, 1, true), 1).status);
  EXPECT_EQ(200, Post(PlayedRun(hal, 2, 2, true), 2).status);
  const Answer over = Post(PlayedRun(hal, 3, 3, true), 3);
  EXPECT_EQ(429, over.status);
  EXPECT_GE(std::stoi(over.retryAfter.empty() ? "0" : over.retryAfter), 1);
  EXPECT_EQ(2, GlobalScore(hal)) << "nothing of the refused one is stored";

  // Another device from the same address has its own share, until the address's is spent.
  EXPECT_EQ(200, Post(PlayedRun(ida, 1, 1, true), 1).status);
  EXPECT_EQ(429, Post(PlayedRun(ida, 2, 2, true), 2).status);
  EXPECT_EQ(200, Get("/leaderboard?i=rabbitroad&r=global")) << "reads are not limited";
}

// Killed in the middle of verified submissions and started again, the service shows for every
// player a best whose kept record replays to it.
TEST_P(VerifiedBoard, ABestAndItsRecordAgreeAfterAKilledService) {
  settings().sqlite.synchronous = "normal";
  const pid_t service = SpawnService();
  ASSERT_GT(service, 0);
  constexpr int kPlayers = 6, kRuns = 6;
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p) {
    players.emplace_back([&, p] {
      auto client = NewClient();
      const std::string device = DeviceId(100 + p);
      for (int runNumber = 1; runNumber <= kRuns; ++runNumber) {
        const RunRecord run = PlayedRun(device, static_cast<std::uint64_t>(runNumber),
                                        (runNumber * 7 + p) % 9 + 1, true);
        const std::string message = Message(run.lastLevel() - 1, "P", "US", device);
        client->Post(SubmitTarget(message, signer_->Sign(message)), rules::EncodeRunRecord(run),
                     "application/octet-stream");
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(service, SIGKILL);
  for (auto& player : players) player.join();
  int status = 0;
  waitpid(service, &status, 0);
  if (redis_) {
    redis_->Kill();
    std::string error;
    ASSERT_TRUE(redis_->Restart(error)) << error;
  }

  const pid_t restarted = SpawnService();
  const auto board = Board("global");
  for (const auto& [player, row] : board.items()) {
    const Answer best = BestRun(player);
    ASSERT_EQ(200, best.status) << player;
    RunRecord record;
    std::string problem;
    ASSERT_TRUE(rules::DecodeRunRecord(best.body, record, problem)) << problem;
    EXPECT_TRUE(rules::VerifyScore(record, row["score"].get<int>()).valid) << player;
  }
  client_.reset();
  kill(restarted, SIGTERM);
  waitpid(restarted, &status, 0);
}

// The game's own runs, as `./play` sends them to its local board: with the board's settings the
// bot plays with the device id of its data folder and the run numbers it keeps there, and the
// board takes the record the game writes (whether or not the game has sent it itself); a run
// given its seed by hand does not reach the board. Shown on SQLite alone.
class GameRuns : public VerifiedBoard {
 protected:
  // The game's record of a headless run where the bot falls on level 4, played with `extra`.
  RunRecord Played(const std::string& name, std::vector<std::string> extra) {
    const std::string record = folder_.path() + "/" + name + ".rrun";
    const std::string settingsFile = folder_.path() + "/game-settings.json";
    const nlohmann::json gameSettings = {
        {"gameId", "rabbitroad"},
        {"uriEndpoint", server_->baseUrl()},
        {"countryEndpoint", server_->baseUrl() + "/country"},
        {"privateKeyFile", folder_.path() + "/game-private-key.xml"},
        {"caFile", folder_.path() + "/ca.pem"}};
    std::ofstream(settingsFile) << gameSettings.dump();
    std::vector<std::string> arguments = {
        RR_GAME_BINARY, "--headless", "--autoplay-fail-at", "4",
        "--frames",     "5000",       "--data-dir",         folder_.path() + "/game-data",
        "--settings",   settingsFile, "--run-record",       record};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = -1;
    EXPECT_EQ(0, posix_spawn(&pid, RR_GAME_BINARY, &quiet, nullptr, argv.data(), environ));
    posix_spawn_file_actions_destroy(&quiet);
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    std::ifstream file(record, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    RunRecord run;
    std::string problem;
    EXPECT_TRUE(rules::DecodeRunRecord(bytes, run, problem)) << name << ": " << problem;
    return run;
  }
};

TEST_P(GameRuns, TheBotsRunIsTakenAndASeededOneIsNot) {
  StartService();
  const RunRecord first = Played("first", {});
  EXPECT_FALSE(first.fixedSeed);
  const Answer taken = Post(first, 3);
  EXPECT_EQ(200, taken.status) << taken.body;
  EXPECT_EQ(3, GlobalScore(first.deviceId));

  const RunRecord next = Played("next", {});
  EXPECT_EQ(first.deviceId, next.deviceId);
  EXPECT_GT(next.runNumber, first.runNumber) << "the device's runs are numbered on";
  EXPECT_EQ(200, Post(next, 3).status);

  const RunRecord seeded = Played("seeded", {"--seed", "7"});
  EXPECT_TRUE(seeded.fixedSeed);
  const Answer refused = Post(seeded, 3);
  EXPECT_EQ(403, refused.status);
  EXPECT_NE(std::string::npos, refused.body.find("fixed seed")) << refused.body;
}

INSTANTIATE_TEST_SUITE_P(Stores, VerifiedBoard,
                         testing::Values(StoreKind::kSqlite, StoreKind::kRedis), StoreName);
INSTANTIATE_TEST_SUITE_P(Sqlite, GameRuns, testing::Values(StoreKind::kSqlite), StoreName);

}  // namespace
}  // namespace board
