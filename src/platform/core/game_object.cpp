/*
 * Changes activation and attaches components, updating the object's own state first and telling
 * the world last.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace engine {

GameObject::~GameObject() {
  // Components go before the transform they may point into.
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Read before the flag changes, because afterwards the old state is lost; under an inactive
  // parent it is false either way.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  world_.OnActiveChanged(*this, was);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& attached = *component;
  components_.push_back(std::move(component));
  world_.OnComponentAttached(attached);
}

}  // namespace engine
