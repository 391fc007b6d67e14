#pragma once

#include <memory>
#include <string>

#include "score_store.h"

namespace board {

// The plainest fast way to take a signed score, the bare peer the service is measured against:
// a cpp-httplib HTTPS server on loopback (keep-alive, no Nagle delay, a thread per connection)
// that reads the query, checks the message and its signature and hands the score to a store,
// with nothing more: no record, no rate limits, no log, no cached boards.
class BareBoard {
 public:
  // Serves with `folder`'s board-cert.pem and board-key.pem, checks with its board-public.pem.
  // Nothing, with a reason in error, when it cannot.
  static std::unique_ptr<BareBoard> Start(const std::string& folder, ScoreStore& store,
                                          std::string& error);
  ~BareBoard();

  int port() const;

 private:
  struct Server;
  explicit BareBoard(std::unique_ptr<Server> server);
  std::unique_ptr<Server> server_;
};

}  // namespace board
