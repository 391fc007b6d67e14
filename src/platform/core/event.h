// An event without arguments: handlers run in subscription order inside the raiser's step.
// Subscribing gives a handle; its Stop() unsubscribes, and does nothing once the handler or the
// event is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/ref.h"
#include "platform/core/slot_table.h"

namespace engine {

class Event : public Entity {
 public:
  using Subscription = SlotHandle<Event>;

  Subscription Subscribe(std::function<void()> handler) {
    const auto key = handlers_.Add(std::move(handler));
    return Subscription(*this, key.index, key.generation);
  }

  // Every handler subscribed when the raise began runs once, unless it was unsubscribed before
  // its turn; one subscribed during the raise waits for the next. Raising with no handler does
  // nothing; a handler may raise the event again, which is a raise of its own.
  void Raise() {
    handlers_.Pass([this](std::uint32_t index) {
      // A copy: the handler may unsubscribe itself, or subscribe others and move the table.
      const std::function<void()> call = handlers_[index];
      call();
    });
  }

  std::size_t handlerCount() const { return handlers_.size(); }

 private:
  friend class SlotHandle<Event>;
  bool IsAlive(std::uint32_t index, std::uint32_t generation) const {
    return handlers_.Contains(index, generation);
  }
  void Stop(std::uint32_t index, std::uint32_t generation) {
    if (handlers_.Contains(index, generation)) handlers_.Remove(index);
  }

  SlotTable<std::function<void()>> handlers_;
};

}  // namespace engine
