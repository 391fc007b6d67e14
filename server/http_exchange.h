#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board_handlers.h"

namespace board {

// One request as the routes see it, apart from the HTTP machinery that read it.
struct HttpRequest {
  std::string method;  // "GET", "POST", …
  std::string target;  // "/leaderboard?i=…", as sent
  std::string path;    // the target before '?'
  std::string query;   // the target after '?', empty when there is none
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string peerAddress;  // the address the connection came from

  // The first header of that name (in any case), or empty text.
  std::string Header(const std::string& name) const;
};

// What answers one method and path. A route that may wait (for the store's commit, for Redis
// on the network) runs on the worker threads, so the connections' threads never stall; one
// that only reads memory runs at once on the connection's own thread.
struct HttpRoute {
  std::string method;
  std::string path;
  bool mayWait = true;
  std::function<Reply(const HttpRequest&)> answer;
  std::uint64_t maxBodyBytes = 0;  // 0: the settings' limit
};

}  // namespace board
