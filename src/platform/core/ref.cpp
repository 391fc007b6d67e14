/*
 * Gives each Entity a slot while it lives and takes the slot back for reuse, so handles can
 * outlast their target.
 */
#include "platform/core/ref.h"

namespace engine {

std::vector<std::uint32_t>& HandleTable::FreeList() {
  static std::vector<std::uint32_t> free;
  return free;
}

void HandleTable::Acquire(Entity& entity) {
  auto& slots = Slots();
  auto& free = FreeList();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].entity = &entity;
  entity.handleIndex_ = index;
  entity.handleGeneration_ = slots[index].generation;
}

void HandleTable::Release(Entity& entity) {
  auto& slot = Slots()[entity.handleIndex_];
  slot.entity = nullptr;
  // Bumped before the index is reused: a handle holding generation 1 no longer matches the slot's
  // 2.
  ++slot.generation;
  FreeList().push_back(entity.handleIndex_);
}

}  // namespace engine
