// The slots a system keeps on behalf of its callers (routines, tweens, an event's handlers):
// each entry has a generation, so a handle to a removed entry no longer matches it, and entries
// keep the order they were added in. A removal during a pass only marks its entry: the pass
// walks on, and the slot is reused once the outermost pass is over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/slot_pool.h"

namespace engine {

template <class T>
class SlotTable {
 public:
  struct Key {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
  };

  Key Add(T value) {
    const std::uint32_t index = pool_.Acquire(std::move(value));
    order_.push_back(index);
    ++liveCount_;
    return {index, pool_[index].generation};
  }

  bool Contains(std::uint32_t index, std::uint32_t generation) const {
    return pool_.Contains(index, generation);
  }
  // Only for an index this table handed out and has not removed since.
  T& operator[](std::uint32_t index) { return pool_[index].value; }
  const T& operator[](std::uint32_t index) const { return pool_[index].value; }
  std::uint32_t generation(std::uint32_t index) const { return pool_[index].generation; }

  // Drops the entry's value at once; removing an entry twice does nothing.
  void Remove(std::uint32_t index) {
    if (!pool_[index].live) return;
    pool_.Retire(index);
    --liveCount_;
    if (passDepth_ > 0) {
      removedInPass_ = true;
    } else {
      order_.erase(std::find(order_.begin(), order_.end(), index));
      pool_.Recycle(index);
    }
    // Last, with the table consistent: the value's destructors may add or remove entries.
    [[maybe_unused]] const T dropped = std::exchange(pool_[index].value, T{});
  }

  // Calls `visit(index)` for every entry that was live when the pass began and is still live
  // at its turn, in the order they were added; entries added meanwhile wait for the next pass.
  // `visit` may add and remove entries and start a pass of its own.
  template <class Visit>
  void Pass(Visit&& visit) {
    ++passDepth_;
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t index = order_[i];
      if (pool_[index].live) visit(index);
    }
    if (--passDepth_ == 0 && removedInPass_) Compact();
  }

  // Live entries.
  std::size_t size() const { return liveCount_; }

 private:
  void Compact() {
    removedInPass_ = false;
    auto kept = order_.begin();
    for (std::uint32_t index : order_) {
      if (pool_[index].live) {
        *kept++ = index;
      } else {
        pool_.Recycle(index);
      }
    }
    order_.erase(kept, order_.end());
  }

  SlotPool<T> pool_;
  std::vector<std::uint32_t> order_;  // entries in the order they were added
  std::size_t liveCount_ = 0;
  int passDepth_ = 0;
  bool removedInPass_ = false;
};

}  // namespace engine
