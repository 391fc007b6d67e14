// An event without arguments: handlers run in subscription order inside the raiser's step.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Event {
 public:
  using Token = int;

  Token Subscribe(std::function<void()> handler) {
    handlers_.push_back({nextToken_, std::move(handler)});
    return nextToken_++;
  }
  void Unsubscribe(Token token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->token == token) {
        handlers_.erase(it);
        return;
      }
    }
  }
  // Raising with no handler does nothing. A handler added while raising waits for the next.
  void Raise() {
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count && i < handlers_.size(); ++i) {
      auto handler = handlers_[i].call;  // a copy: the handler may unsubscribe itself
      handler();
    }
  }
  std::size_t handlerCount() const { return handlers_.size(); }

 private:
  struct Entry {
    Token token;
    std::function<void()> call;
  };
  std::vector<Entry> handlers_;
  Token nextToken_ = 1;
};

}  // namespace engine
