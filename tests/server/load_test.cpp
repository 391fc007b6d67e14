// The service under many players at once, and killed in the middle of it: no best score is
// lost, and every acknowledged submission survives a restart. Bounded in count and time.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "board_fixture.h"

namespace board {
namespace {

constexpr int kClients = 50;
constexpr int kPlayers = 100;  // all of them fit on the board, so the whole board is checked
const char* const kRegions[] = {"US", "GB", "DE", "JP"};

struct Plan {
  int player;
  int score;
  const char* region;
};

// Each client's submissions: players shared between clients, scores in no order.
std::vector<std::vector<Plan>> MakePlans(int perClient) {
  std::mt19937 random(1234);
  std::vector<std::vector<Plan>> plans(kClients);
  for (auto& plan : plans) {
    for (int i = 0; i < perClient; ++i) {
      plan.push_back({static_cast<int>(random() % kPlayers), static_cast<int>(random() % 500),
                      kRegions[random() % 4]});
    }
  }
  return plans;
}

// Per board, the best score of each player among the given submissions.
using Expected = std::map<std::string, std::map<std::string, int>>;
void Note(Expected& expected, const Plan& plan) {
  for (const std::string& board : {std::string("global"), std::string(plan.region)}) {
    int& best = expected[board].try_emplace(DeviceId(plan.player), -1).first->second;
    best = std::max(best, plan.score);
  }
}

class BoardLoad : public BoardFixture {
 protected:
  // Runs every client's plan on its own thread; gives what was acknowledged. afterAck is called
  // with the count after each acknowledgement. With retry, a submission that gets no answer, a
  // 503 or a 408 (the service never had the whole request) is sent again (it is idempotent)
  // until acknowledged or the generous bound has passed. A busy machine may take seconds for a
  // handshake: the clients wait for it rather than give up and leave the service a handshake
  // nobody finishes on top of the one they try next.
  Expected RunClients(const std::vector<std::vector<Plan>>& plans, int& acknowledged,
                      const std::function<void(int)>& afterAck = {}, bool retry = false) {
    Expected expected;
    std::mutex mutex;
    int count = 0;
    std::map<int, int> resent;  // by what the previous try got (-1: no answer)
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    std::vector<std::thread> clients;
    for (const auto& plan : plans) {
      clients.emplace_back([&, plan] {
        auto client = NewClient();
        client->set_connection_timeout(60, 0);
        client->set_read_timeout(60, 0);
        client->set_write_timeout(60, 0);
        for (const Plan& step : plan) {
          const std::string message = Message(step.score, "P" + std::to_string(step.player),
                                              step.region, DeviceId(step.player));
          const std::string target = SubmitTarget(message, signer_->Sign(message));
          for (int attempt = 1;; ++attempt) {
            const auto result = client->Get(target.c_str());
            const int status = result ? result->status : -1;
            {
              std::lock_guard lock(mutex);
              if (status == 200) {
                Note(expected, step);
                ++count;
                if (afterAck) afterAck(count);
                break;
              }
              const bool worthRetrying = status == -1 || status == 503 || status == 408;
              if (!retry || !worthRetrying || std::chrono::steady_clock::now() > giveUp) {
                if (retry) ADD_FAILURE() << "a submission was given up after a " << status;
                break;
              }
              ++resent[status];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * std::min(attempt, 10)));
          }
        }
      });
    }
    for (auto& client : clients) client.join();
    acknowledged = count;
    for (const auto& [status, times] : resent) {
      std::printf("%d submissions were sent again after %s\n", times,
                  status < 0 ? "no answer" : ("a " + std::to_string(status)).c_str());
    }
    return expected;
  }

  // A board once the load is over. A read changes nothing, so one that gets no answer or a
  // 503 on a busy machine is made again within a generous bound.
  nlohmann::ordered_json SettledBoard(const std::string& region) {
    const std::string target = "/leaderboard?i=rabbitroad&r=" + region;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
      const auto result = client_->Get(target.c_str());
      const int status = result ? result->status : -1;
      if (status == 200 || (status != -1 && status != 503) ||
          std::chrono::steady_clock::now() > giveUp) {
        EXPECT_EQ(200, status) << "board " << region;
        auto board = nlohmann::ordered_json::parse(result ? result->body : "", nullptr, false);
        EXPECT_TRUE(board.is_object()) << (result ? result->body : "no answer");
        return board;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  // Every board holds at least the acknowledged best of every player; with exact, no more.
  void ExpectBoards(const Expected& expected, bool exact) {
    for (const auto& [board, bests] : expected) {
      const auto answer = SettledBoard(board);
      if (exact) {
        EXPECT_EQ(bests.size(), answer.size()) << board;
      }
      for (const auto& [player, best] : bests) {
        ASSERT_TRUE(answer.contains(player)) << board << " lost " << player;
        const int stored = answer[player]["score"];
        if (exact) {
          EXPECT_EQ(best, stored) << board << " " << player;
        } else {
          EXPECT_GE(stored, best) << board << " " << player;
        }
      }
    }
  }

  // Kills the service as its own program in the middle of the load, restarts it and checks that
  // every acknowledged submission is still there.
  void KillMidLoadAndRestart() {
    const pid_t service = SpawnService();
    ASSERT_GT(service, 0);

    // Killed while the clients are still sending, once a good part has been acknowledged.
    int acknowledged = 0;
    const Expected expected = RunClients(MakePlans(40), acknowledged, [service](int count) {
      if (count == 500) kill(service, SIGKILL);
    });
    int status = 0;
    waitpid(service, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_GT(acknowledged, 0);
    EXPECT_LT(acknowledged, kClients * 40) << "the kill came after the load";

    // Redis with its append-only file survives being killed too.
    if (redis_) {
      redis_->Kill();
      std::string error;
      ASSERT_TRUE(redis_->Restart(error)) << error;
    }
    const pid_t restarted = SpawnService();
    ExpectBoards(expected, false);
    client_.reset();
    kill(restarted, SIGTERM);
    waitpid(restarted, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

TEST_P(BoardLoad, ConcurrentSubmissionsLoseNoBestScore) {
  StartService();
  int acknowledged = 0;
  const Expected expected = RunClients(MakePlans(20), acknowledged, {}, true);
  EXPECT_EQ(kClients * 20, acknowledged) << "every submission is acknowledged in the end";
  ExpectBoards(expected, true);
}

TEST_P(BoardLoad, AcknowledgedSubmissionsSurviveAKilledService) {
  settings().sqlite.synchronous = "full";
  KillMidLoadAndRestart();
}

// Without a sync per commit the write-ahead log still holds every acknowledged submission when
// only the service dies: the system has it. (Only a power cut could lose the last of them.)
class SqliteLoad : public BoardLoad {};
TEST_P(SqliteLoad, AcknowledgedSubmissionsSurviveAKilledServiceWithNormalSync) {
  settings().sqlite.synchronous = "normal";
  KillMidLoadAndRestart();
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardLoad, testing::Values(StoreKind::kSqlite, StoreKind::kRedis),
                         StoreName);
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteLoad, testing::Values(StoreKind::kSqlite), StoreName);

}  // namespace
}  // namespace board
