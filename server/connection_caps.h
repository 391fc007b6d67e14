#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

// How many connections are open, in all and per client address, so that one address (or a
// crowd) cannot take every socket the service has. Safe from any thread.
class ConnectionCaps {
 public:
  ConnectionCaps(int total, int perAddress) : total_(total), perAddress_(perAddress) {}

  // Counts a new connection from address, or refuses it (false) when a cap is reached.
  bool Admit(const std::string& address);
  // A connection that Admit counted has closed.
  void Release(const std::string& address);
  int open() const;

 private:
  const int total_;
  const int perAddress_;
  mutable std::mutex mutex_;
  int open_ = 0;
  std::unordered_map<std::string, int> byAddress_;
};

}  // namespace board
