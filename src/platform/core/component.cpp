/*
 * Passes a component's requests on to its owning object and, through that, to the world and its
 * routines. The owner pointer is followed unchecked, so only an attached component may ask for its
 * transform or world.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}

void Component::LeavePass(std::uint8_t pass) {
  passesLeft_ |= pass;
  if (owner_) world().OnPassLeft();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) world().OnEnabledChanged(*this);  // a constructor may set it before attaching
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (IsDestroyed()) return {};  // the routine dies with its frame here
  return world().routines().Adopt(std::move(routine), handleIndex(), handleGeneration());
}

namespace {
// Both arguments are taken by value, so the coroutine's frame keeps them alive across the wait.
Routine CallAfter(float delay, std::function<void()> call) {
  co_await WaitSeconds{delay};
  call();
}
}  // namespace

void Component::Invoke(float delay, std::function<void()> call) {
  StartRoutine(CallAfter(delay, std::move(call)));
}

}  // namespace engine
