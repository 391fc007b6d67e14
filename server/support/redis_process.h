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
  ~RedisProcess();

  int port() const { return port_; }
  // Kills the server at once (SIGKILL), as a crash would, and waits for it to be gone.
  void Kill();
  // Starts it again on the same port and files; it reloads its append-only file.
  bool Restart(std::string& error);

 private:
  RedisProcess(std::string configFile, int port)
      : configFile_(std::move(configFile)), port_(port) {}
  bool Launch(std::string& error);
  void StopWith(int signal);

  std::string configFile_;
  int port_;
  pid_t pid_ = -1;
};

// A port nobody listens on right now, found by letting the system pick one.
int FreeLoopbackPort();

}  // namespace board
