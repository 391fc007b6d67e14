#include "platform/core/event.h"

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace engine {

void Event::Raise() {
  const World::Lock lock(owner_.world());
  handlers_.Pass([this](std::uint32_t index) {
    // A copy: the handler may unsubscribe itself, or subscribe others and move the table.
    const std::function<void()> call = handlers_[index];
    call();
  });
}

}  // namespace engine
