/*
 * Gives each entity a slot for as long as it lives.
 */
#include "platform/core/ref.h"

namespace engine {

void HandleTable::Acquire(Entity& entity) {
  SlotPool<Entity*>& slots = Slots();
  entity.handleIndex_ = slots.Acquire(&entity);
  entity.handleGeneration_ = slots[entity.handleIndex_].generation;
}

void HandleTable::Release(Entity& entity) {
  SlotPool<Entity*>& slots = Slots();
  slots.Retire(entity.handleIndex_);
  slots[entity.handleIndex_].value = nullptr;
  // Recycled last: Retire has already moved the generation on, so old handles miss.
  slots.Recycle(entity.handleIndex_);
}

}  // namespace engine
