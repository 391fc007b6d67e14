// Redis with a replica under three sentinels, all started and stopped here by pid, on
// loopback: the primary is killed (SIGKILL) in the middle of a load. Every acknowledged
// submission is on the boards after the failover, boards are answered throughout, and
// submissions are taken again once the sentinels have named the new primary and a replica is
// back. Bounded in time; the time to take submissions again is printed, and held only to a
// bound that a slow, loaded machine keeps.
#include <hiredis.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "board_fixture.h"

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

// One command to a server or sentinel on loopback; its reply (caller frees), or null.
redisReply* Ask(int port, const std::vector<std::string>& command) {
  const timeval timeout{1, 0};
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
  if (!context || context->err) {
    redisFree(context);
    return nullptr;
  }
  redisSetTimeout(context, timeout);
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const std::string& part : command)
    argv.push_back(part.c_str()), lengths.push_back(part.size());
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  redisFree(context);
  return reply;
}

std::string AskText(int port, const std::vector<std::string>& command) {
  redisReply* reply = Ask(port, command);
  std::string text =
      reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
          ? std::string(reply->str, reply->len)
          : std::string();
  freeReplyObject(reply);
  return text;
}

// The port the sentinel names as the primary now, or 0.
int NamedPrimary(int sentinel) {
  redisReply* reply = Ask(sentinel, {"SENTINEL", "get-master-addr-by-name", "rabbitroad"});
  int port = 0;
  if (reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == 2) {
    port = std::atoi(reply->element[1]->str);
  }
  freeReplyObject(reply);
  return port;
}

// A field of SENTINEL MASTER rabbitroad, as text.
std::string PrimaryField(int sentinel, const std::string& name) {
  redisReply* reply = Ask(sentinel, {"SENTINEL", "master", "rabbitroad"});
  std::string value;
  for (size_t i = 0; reply && reply->type == REDIS_REPLY_ARRAY && i + 1 < reply->elements; i += 2) {
    if (name == reply->element[i]->str) value = reply->element[i + 1]->str;
  }
  freeReplyObject(reply);
  return value;
}

bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds bound) {
  const auto end = Clock::now() + bound;
  while (Clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return ready();
}

class RedisFailover : public BoardFixture {
 protected:
  std::unique_ptr<RedisProcess> StartIn(
      const std::string& name,
      const std::function<std::unique_ptr<RedisProcess>(const std::string&, std::string&)>& start) {
    const std::string folder = folder_.path() + "/" + name;
    std::filesystem::create_directory(folder);
    std::string error;
    auto process = start(folder, error);
    EXPECT_TRUE(process) << name << ": " << error;
    return process;
  }
};

TEST_P(RedisFailover, KillingThePrimaryMidLoadLosesNothingAcknowledged) {
  auto primary = StartIn("primary", [](const std::string& folder, std::string& error) {
    return RedisProcess::Start(folder, false, error);
  });
  ASSERT_TRUE(primary);
  const int firstPrimary = primary->port();
  auto replica = StartIn("replica", [&](const std::string& folder, std::string& error) {
    return RedisProcess::StartReplica(folder, firstPrimary, error);
  });
  ASSERT_TRUE(replica);
  ASSERT_TRUE(WaitFor(
      [&] {
        return AskText(replica->port(), {"INFO", "replication"}).find("master_link_status:up") !=
               std::string::npos;
      },
      std::chrono::seconds(60)))
      << "the replica never caught up";
  std::vector<std::unique_ptr<RedisProcess>> sentinels;
  for (int i = 0; i < 3; ++i) {
    sentinels.push_back(
        StartIn("sentinel" + std::to_string(i), [&](const std::string& folder, std::string& error) {
          return RedisProcess::StartSentinel(folder, firstPrimary, error);
        }));
    ASSERT_TRUE(sentinels.back());
  }
  // A failover needs the sentinels to know one another and the replica.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& sentinel : sentinels) {
          if (PrimaryField(sentinel->port(), "num-other-sentinels") != "2" ||
              PrimaryField(sentinel->port(), "num-slaves") != "1") {
            return false;
          }
        }
        return true;
      },
      std::chrono::seconds(60)))
      << "the sentinels never found one another";

  settings().store = "redis";
  settings().redis.connections = 16;
  for (const auto& sentinel : sentinels) {
    settings().redis.sentinels.push_back("127.0.0.1:" + std::to_string(sentinel->port()));
  }
  settings().redis.waitReplicas = 1;
  settings().redis.waitMilliseconds = 1000;
  StartService();

  // Clients submit rising scores for a hundred players; a reader reads the board all along.
  std::mutex mutex;
  std::map<std::string, int> acknowledged;  // best acknowledged score per player
  int acks = 0, acksAfterKill = 0, refused = 0, readsFailed = 0, reads = 0;
  std::atomic<bool> killed = false, done = false;
  Clock::time_point killedAt, againAt;
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&, c] {
      auto client = NewClient();
      client->set_read_timeout(30, 0);
      for (int n = 0; !done; ++n) {
        const int player = (c * 13 + n) % 100;
        const int score = n * 8 + c;
        const std::string message =
            Message(score, "P" + std::to_string(player), "FR", DeviceId(player));
        const std::string target = SubmitTarget(message, signer_->Sign(message));
        const bool sentAfterKill = killed;
        const auto answer = client->Get(target.c_str());
        std::lock_guard lock(mutex);
        if (!answer || answer->status != 200) {
          ++refused;
          continue;
        }
        int& best = acknowledged.try_emplace(DeviceId(player), -1).first->second;
        best = std::max(best, score);
        ++acks;
        // The time to take submissions again counts from the kill to the first one sent after
        // it that is acknowledged.
        if (sentAfterKill && acksAfterKill++ == 0) againAt = Clock::now();
      }
    });
  }
  std::thread reader([&] {
    auto client = NewClient();
    while (!done) {
      const auto answer = client->Get("/leaderboard?i=rabbitroad&r=global");
      std::lock_guard lock(mutex);
      ++reads;
      if (!answer || answer->status != 200) ++readsFailed;
    }
  });

  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard lock(mutex);
        return acks >= 200;
      },
      std::chrono::seconds(120)));
  primary->Kill();
  {
    std::lock_guard lock(mutex);
    killedAt = Clock::now();
    killed = true;
  }

  // The sentinels promote the replica; the old primary's machine comes back and is brought up
  // as the new primary's replica, the one a submission can be confirmed on again.
  const bool promoted =
      WaitFor([&] { return NamedPrimary(sentinels[0]->port()) == replica->port(); },
              std::chrono::seconds(90));
  EXPECT_TRUE(promoted) << "no failover";
  const auto promotedAt = Clock::now();
  std::string error;
  ASSERT_TRUE(primary->RestartAsReplicaOf(replica->port(), error)) << error;
  const bool rejoined = WaitFor(
      [&] {
        return AskText(replica->port(), {"INFO", "replication"}).find("state=online") !=
               std::string::npos;
      },
      std::chrono::seconds(90));
  EXPECT_TRUE(rejoined) << "the old primary never caught up as a replica";
  const auto rejoinedAt = Clock::now();
  const bool takenAgain = WaitFor(
      [&] {
        std::lock_guard lock(mutex);
        return acksAfterKill >= 100;
      },
      std::chrono::seconds(120));
  done = true;
  for (auto& client : clients) client.join();
  reader.join();
  ASSERT_TRUE(promoted);
  EXPECT_TRUE(takenAgain) << "submissions were not taken again after the failover";
  const auto since = [&](Clock::time_point at) {
    return std::chrono::duration<double>(at - killedAt).count();
  };
  const double again = since(againAt);
  std::printf(
      "failover: %d acknowledged (%d after the kill), %d refused; after the kill the sentinels "
      "named the new primary at %.1f s, it had a replica again at %.1f s and submissions were "
      "taken again at %.1f s; %d of %d board reads failed\n",
      acks, acksAfterKill, refused, since(promotedAt), since(rejoinedAt), again, readsFailed,
      reads);
  // Goal: 15 s. Judged only against a bound a slow, loaded machine keeps.
  EXPECT_LT(again, 60.0) << "submissions came back too late after the kill";
  EXPECT_EQ(0, readsFailed) << "boards are answered throughout";

  const auto board = Board("global");
  for (const auto& [player, best] : acknowledged) {
    ASSERT_TRUE(board.contains(player)) << "lost " << player;
    EXPECT_GE(board[player]["score"].get<int>(), best) << player;
  }
  EXPECT_EQ(replica->port(), NamedPrimary(sentinels[1]->port()));
  client_.reset();
  StopService();
}

// With no replica to confirm it, a submission is refused (503), never acknowledged on the
// primary's word alone; with the replica back it is taken.
TEST_P(RedisFailover, ASubmissionNoReplicaConfirmsIsRefused) {
  auto primary = StartIn("primary", [](const std::string& folder, std::string& error) {
    return RedisProcess::Start(folder, false, error);
  });
  ASSERT_TRUE(primary);
  settings().store = "redis";
  settings().redis.port = primary->port();
  settings().redis.connections = 2;
  settings().redis.waitReplicas = 1;
  settings().redis.waitMilliseconds = 200;
  StartService();
  // Every wait here has its bound (the client's for each answer, the start of each Redis, the
  // loop below), so a service or server that stops answering fails the test with its reason.
  const auto heard = [](int status) {
    return status == -1 ? std::string("no answer within the client's 30 s")
                        : "the service answered " + std::to_string(status);
  };
  const int alone = Submit(10, "Alone", "SE", DeviceId(1));
  EXPECT_EQ(503, alone) << heard(alone);

  auto replica = StartIn("replica", [&](const std::string& folder, std::string& error) {
    return RedisProcess::StartReplica(folder, primary->port(), error);
  });
  ASSERT_TRUE(replica);
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return (status = Submit(11, "Paired", "SE", DeviceId(1))) == 200; },
                      std::chrono::seconds(60)))
      << "no submission was taken within 60 s of the replica's start; last, " << heard(status);
  EXPECT_EQ(11, Board("se")[DeviceId(1)]["score"]);
}

INSTANTIATE_TEST_SUITE_P(Sentinels, RedisFailover, testing::Values(StoreKind::kSqlite),
                         [](const testing::TestParamInfo<StoreKind>&) { return "Sentinels"; });

}  // namespace
}  // namespace board
