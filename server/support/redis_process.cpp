#include "redis_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace board {

namespace {

// Whether a server on the port answers PING within a fifth of a second. The connection's own
// limit covers only the connect: without a limit on the answer too, a port that another program
// took first (one that accepts and says nothing, as an HTTPS server waiting for a hello does)
// would hold the caller for good.
bool Answers(int port) {
  const timeval timeout{0, 200000};
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
  bool ready = false;
  if (context && !context->err && redisSetTimeout(context, timeout) == REDIS_OK) {
    auto* reply = static_cast<redisReply*>(redisCommand(context, "PING"));
    ready = reply && reply->type == REDIS_REPLY_STATUS;
    freeReplyObject(reply);
  }
  redisFree(context);
  return ready;
}

}  // namespace

int FreeLoopbackPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // Port 0 in the zeroed address lets the system choose, and getsockname tells what it chose. The
  // result stays 0 if either call fails.
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  return port;
}

std::unique_ptr<RedisProcess> RedisProcess::Start(const std::string& folder, bool fsyncEveryWrite,
                                                  std::string& error) {
  return StartWith(folder, false,
                   std::string("appendfsync ") + (fsyncEveryWrite ? "always" : "everysec") + "\n",
                   error);
}

std::unique_ptr<RedisProcess> RedisProcess::StartReplica(const std::string& folder, int primaryPort,
                                                         std::string& error) {
  return StartWith(
      folder, false,
      "appendfsync everysec\nreplicaof 127.0.0.1 " + std::to_string(primaryPort) + "\n", error);
}

std::unique_ptr<RedisProcess> RedisProcess::StartSentinel(const std::string& folder,
                                                          int primaryPort, std::string& error) {
  const std::string name = "rabbitroad";
  return StartWith(folder, true,
                   "sentinel monitor " + name + " 127.0.0.1 " + std::to_string(primaryPort) +
                       " 2\nsentinel down-after-milliseconds " + name +
                       " 1000\nsentinel failover-timeout " + name +
                       " 5000\nsentinel parallel-syncs " + name + " 1\n",
                   error);
}

std::unique_ptr<RedisProcess> RedisProcess::StartWith(const std::string& folder, bool sentinel,
                                                      const std::string& extra,
                                                      std::string& error) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreeLoopbackPort();
    const std::string config = folder + (sentinel ? "/sentinel.conf" : "/redis.conf");
    std::ofstream file(config, std::ios::trunc);
    file << "bind 127.0.0.1\nport " << port << "\nprotected-mode yes\ndaemonize no\n"
         << "dir " << folder << "\nlogfile " << folder << "/redis.log\n";
    // A sentinel keeps its own state in its configuration file; a server its append-only file.
    // A replica that (re)joins is sent the data at once, not after the 5 s a primary otherwise
    // waits for more replicas to share the transfer.
    if (!sentinel) file << "save \"\"\nappendonly yes\nrepl-diskless-sync-delay 0\n";
    file << extra;
    file.close();
    std::unique_ptr<RedisProcess> redis(new RedisProcess(config, port, sentinel));
    if (redis->Launch(error)) return redis;
  }
  return nullptr;
}

bool RedisProcess::Launch(std::string& error) {
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the program that started it, even when that one crashes, and
    // holds none of its files: a test runner waiting for a test's output is not kept waiting.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0), dup2(nothing, 1), dup2(nothing, 2);
    close_range(3, ~0U, 0);
    if (sentinel_) {
      execlp("redis-sentinel", "redis-sentinel", configFile_.c_str(), static_cast<char*>(nullptr));
    } else {
      execlp("redis-server", "redis-server", configFile_.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  if (pid_ < 0) {
    error = "cannot start redis-server";
    return false;
  }
  // Loading a long append-only file takes a moment; a server that exits has lost its port.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Answers(port_)) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "redis-server exited at start (is it installed?); see " + configFile_;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  StopWith(SIGKILL);
  error = "redis-server did not answer within 20 s";
  return false;
}

void RedisProcess::StopWith(int signal) {
  if (pid_ <= 0) return;
  // A server refuses SIGTERM while it writes its first append-only file (a replica just after
  // its first sync does) and does not try again by itself: ask again each half second, and end
  // it at last with SIGKILL so a test never waits on it for good.
  int status = 0;
  for (int tries = 0; signal != SIGKILL && tries < 40; ++tries) {
    kill(pid_, signal);
    for (int poll = 0; poll < 50; ++poll) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // A killed process is gone once the system has closed its files; on a disk loaded by others
  // that can take a while, but a test never waits on it for good.
  kill(pid_, SIGKILL);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > end) {
      std::fprintf(stderr, "redis-server %d did not end within 60 s of SIGKILL; see %s\n", pid_,
                   configFile_.c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

void RedisProcess::Kill() {
  StopWith(SIGKILL);
}

bool RedisProcess::Restart(std::string& error) {
  return Launch(error);
}

bool RedisProcess::RestartAsReplicaOf(int primaryPort, std::string& error) {
  std::ofstream(configFile_, std::ios::app) << "replicaof 127.0.0.1 " << primaryPort << "\n";
  return Launch(error);
}

RedisProcess::~RedisProcess() {
  StopWith(SIGTERM);
}

}  // namespace board
