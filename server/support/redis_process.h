#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace board {

// A private redis-server for the tests and the benchmark: on 127.0.0.1, on a free port, its
// files in a folder of the caller's, with the append-only file on. Stopped by its pid when
// the object goes, and killed by the system when the thread that started it ends (so a
// crashed test leaves no server behind): start it from a thread that outlives its use.
class RedisProcess {
 public:
  // fsyncEveryWrite: "appendfsync always" (nothing acknowledged is lost even to a power cut),
  // otherwise "everysec".
  static std::unique_ptr<RedisProcess> Start(const std::string& folder, bool fsyncEveryWrite,
                                             std::string& error);
  // A replica of the server on primaryPort, with its own files in folder.
  static std::unique_ptr<RedisProcess> StartReplica(const std::string& folder, int primaryPort,
                                                    std::string& error);
  // A sentinel watching the primary on primaryPort as "rabbitroad" (two sentinels agree that
  // it is down after a second without an answer).
  static std::unique_ptr<RedisProcess> StartSentinel(const std::string& folder, int primaryPort,
                                                     std::string& error);
  ~RedisProcess();

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Kills the server at once (SIGKILL), as a crash would, and waits for it to be gone.
  void Kill();
  // Starts it again on the same port and files; it reloads its append-only file.
  bool Restart(std::string& error);
  // Starts it again on the same port and files as a replica of the server on primaryPort, as a
  // machine coming back after a failover is brought up as the new primary's replica.
  bool RestartAsReplicaOf(int primaryPort, std::string& error);

 private:
  RedisProcess(std::string configFile, int port, bool sentinel)
      : configFile_(std::move(configFile)), port_(port), sentinel_(sentinel) {}
  // Writes a configuration for a free port (the common lines, then what extra gives for that
  // port) and starts it; tries a few ports, since another program may take one first.
  static std::unique_ptr<RedisProcess> StartWith(const std::string& folder, bool sentinel,
                                                 const std::string& extra, std::string& error);
  bool Launch(std::string& error);
  void StopWith(int signal);

  std::string configFile_;
  int port_;
  bool sentinel_;
  pid_t pid_ = -1;
};

// A port nobody listens on right now, found by letting the system pick one.
int FreeLoopbackPort();

}  // namespace board
