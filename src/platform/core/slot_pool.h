// Slots with generations, the one allocator behind every handle the engine gives out (objects
// and components, routines, tweens, an event's handlers). A slot's generation moves on when its
// use ends, so a key to an earlier use no longer matches it; a freed index is reused before the
// pool grows, so steady use stays off the heap.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SlotPool {
 public:
  struct Slot {
    T value{};
    std::uint32_t generation = 1;
    bool live = false;
  };

  // A live slot holding `value`, reusing the most recently recycled index first.
  std::uint32_t Acquire(T value) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
      // Every slot may be free at once: the free list gets its room now, while the pool grows,
      // not in some later frame when many uses happen to end together.
      free_.reserve(slots_.capacity());
    }
    Slot& slot = slots_[index];
    slot.value = std::move(value);
    slot.live = true;
    return index;
  }

  // Ends the slot's use: its keys stop matching, its value stays for the caller to drop. The
  // index is not handed out again until it is recycled, so a pass that still walks it finds
  // a dead slot rather than a new use.
  void Retire(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.live = false;
    ++slot.generation;
  }
  void Recycle(std::uint32_t index) { free_.push_back(index); }

  bool Contains(std::uint32_t index, std::uint32_t generation) const {
    return index != 0 && index < slots_.size() && slots_[index].live &&
           slots_[index].generation == generation;
  }
  // Only for an index this pool handed out.
  Slot& operator[](std::uint32_t index) { return slots_[index]; }
  const Slot& operator[](std::uint32_t index) const { return slots_[index]; }

 private:
  std::vector<Slot> slots_{1};  // slot 0 is never used, so a zero index means unset
  std::vector<std::uint32_t> free_;
};

}  // namespace engine
