#include "platform/ui/event_system.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_pointer_handler.h"

namespace engine {

namespace {

// A cross-cast: UIPointerHandler is an interface beside Component, not derived from it.
UIPointerHandler* AsHandler(Component* component) {
  return component ? dynamic_cast<UIPointerHandler*>(component) : nullptr;
}

// Climbs from the object through its parents, so a label inside a button finds the button. A
// disabled handler is passed over and the climb goes on.
Component* HandlerOn(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      if (AsHandler(component.get()) && component->isActiveAndEnabled()) return component.get();
    }
  }
  return nullptr;
}

}  // namespace

void EventSystem::Update() {
  const std::vector<Touch>& touches = world().input().touches();
  // By index and by copy: a handler may change the interface, or this system, as it runs.
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const Touch touch = touches[i];
    switch (touch.phase) {
      case TouchPhase::Began:
        Began(touch);
        break;
      case TouchPhase::Ended:
        Lifted(touch, true);
        break;
      case TouchPhase::Canceled:
        Lifted(touch, false);
        break;
      // Dragging changes nothing: the press stays with its handler, and the place where the finger
      // lifts decides the click.
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }
}

void EventSystem::OnDisable() {
  std::vector<Press> held;
  held.swap(presses_);
  for (const Press& press : held) {
    if (UIPointerHandler* handler = AsHandler(press.handler.Get())) handler->OnPointerUp(false);
  }
}

void EventSystem::Began(const Touch& touch) {
  // A finger that comes down again without having lifted lost its last touch somewhere.
  Lifted(touch, false);
  // Null when nothing is hit; a touch on empty space therefore still deselects the previous
  // handler.
  Ref<Component> target(HandlerAt(touch.position));
  if (!(selected_ == target)) {
    Ref<Component> previous = std::exchange(selected_, target);
    if (UIPointerHandler* handler = AsHandler(previous.Get())) handler->OnDeselect();
  }
  // Looked up through the Ref again, since OnDeselect may have destroyed the target.
  if (UIPointerHandler* handler = AsHandler(target.Get())) {
    // Recorded before the call, so that if OnPointerDown disables this system, OnDisable finds the
    // press and releases it.
    presses_.push_back({touch.fingerId, target});
    handler->OnPointerDown();
  }
}

void EventSystem::Lifted(const Touch& touch, bool mayClick) {
  Ref<Component> pressed;
  for (std::size_t i = 0; i < presses_.size(); ++i) {
    if (presses_[i].fingerId == touch.fingerId) {
      pressed = presses_[i].handler;
      presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  Component* handler = pressed.Get();
  if (!handler || !handler->isActiveAndEnabled()) return;
  // A click needs the same handler to be front-most at the lifting point; sliding off it, or
  // another handler now covering it, gives a release without a click.
  const bool click = mayClick && HandlerAt(touch.position) == handler;
  AsHandler(handler)->OnPointerUp(click);
}

Component* EventSystem::HandlerAt(Vec2 position) {
  // Only the front-most target counts, for its own handler or the one it sits in: a dialog's
  // card, its ribbon or the dimmed screen around it keeps a press off the buttons beneath.
  const UIElement* target = order_.TargetAt(world(), position);
  return target ? HandlerOn(target->gameObject()) : nullptr;
}

}  // namespace engine
