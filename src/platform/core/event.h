// An event without arguments, owned by a component: handlers run in subscription order inside
// the raiser's step. Subscribing gives a handle; its Stop() unsubscribes, and does nothing once
// the handler or the event is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/ref.h"
#include "platform/core/slot_table.h"

namespace engine {

class Component;

class Event : public Entity {
 public:
  using Subscription = SlotHandle<Event>;

  explicit Event(Component& owner) : owner_(owner) {}

  Subscription Subscribe(std::function<void()> handler) {
    const auto key = handlers_.Add(std::move(handler));
    return Subscription(*this, key.index, key.generation);
  }

  // Every handler subscribed when the raise began runs once, unless it was unsubscribed before
  // its turn; one subscribed during the raise waits for the next. Raising with no handler does
  // nothing; a handler may raise the event again, which is a raise of its own. The owner's
  // world stays locked while the handlers run: a handler that destroys the owner with
  // DestroyNow frees it (and this event) once the raise is over.
  void Raise();

  std::size_t handlerCount() const { return handlers_.size(); }

 private:
  friend class SlotHandle<Event>;
  bool IsAlive(std::uint32_t index, std::uint32_t generation) const {
    return handlers_.Contains(index, generation);
  }
  void Stop(std::uint32_t index, std::uint32_t generation) {
    if (handlers_.Contains(index, generation)) handlers_.Remove(index);
  }

  Component& owner_;
  SlotTable<std::function<void()>> handlers_;
};

}  // namespace engine
