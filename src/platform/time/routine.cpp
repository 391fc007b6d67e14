#include "platform/time/routine.h"

#include <algorithm>
#include <utility>

#include "platform/core/ref.h"

namespace engine {
namespace {
// A wait that lands within this of its deadline counts as over, so 30 frames of 1/60 s make
// the half second they add up to.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

bool Routine::promise_type::Awaiter::await_ready() const noexcept {
  if (request.kind == WaitRequest::Kind::Source) return request.source->Ready();
  return request.kind == WaitRequest::Kind::Routine && !request.routine.IsAlive();
}

RoutineScheduler::~RoutineScheduler() {
  // Each slot is emptied before its frame goes: the frame's destructors may stop routines
  // through handles, which must find nothing left to stop.
  for (std::uint32_t index = 1; index < slots_.size(); ++index) {
    Slot& slot = slots_[index];
    if (!slot.inUse) continue;
    Routine::Handle handle = std::exchange(slot.handle, nullptr);
    slot.inUse = false;
    ++slot.generation;
    if (handle) handle.destroy();
  }
}

RoutineHandle RoutineScheduler::Adopt(Routine routine, std::uint32_t ownerIndex,
                                      std::uint32_t ownerGeneration) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (handle.done()) {
    handle.destroy();
    return {};
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
    // Every slot may be free at once: the free list gets its room now, while the table grows,
    // not in some later frame when routines happen to end together.
    free_.reserve(slots_.capacity());
    retired_.reserve(slots_.capacity());
  }
  Slot& slot = slots_[index];
  slot.handle = handle;
  slot.ownerIndex = ownerIndex;
  slot.ownerGeneration = ownerGeneration;
  slot.inUse = true;
  slot.executing = false;
  slot.stopRequested = false;
  Arm(slot);
  order_.push_back(index);
  return RoutineHandle(*this, index, slot.generation);
}

void RoutineScheduler::Arm(Slot& slot) {
  const WaitRequest& wait = slot.handle.promise().wait;
  slot.armedFrame = clock_.frameCount;
  switch (wait.kind) {
    case WaitRequest::Kind::GameSeconds:
      slot.deadline = clock_.time + wait.seconds;
      break;
    case WaitRequest::Kind::RealSeconds:
      slot.deadline = clock_.realTime + wait.seconds;
      break;
    default:
      slot.deadline = 0;
  }
}

bool RoutineScheduler::IsDue(const Slot& slot) const {
  const WaitRequest& wait = slot.handle.promise().wait;
  switch (wait.kind) {
    case WaitRequest::Kind::Routine:
      return !wait.routine.IsAlive();
    case WaitRequest::Kind::Source:
      return wait.source->Ready();
    case WaitRequest::Kind::GameSeconds:
      return clock_.frameCount > slot.armedFrame && clock_.time + kTimeEpsilon >= slot.deadline;
    case WaitRequest::Kind::RealSeconds:
      return clock_.frameCount > slot.armedFrame && clock_.realTime + kTimeEpsilon >= slot.deadline;
    case WaitRequest::Kind::Frame:
    case WaitRequest::Kind::None:
      return clock_.frameCount > slot.armedFrame;
  }
  return false;
}

bool RoutineScheduler::OwnerIsGone(const Slot& slot) const {
  const Entity* owner = HandleTable::Resolve(slot.ownerIndex, slot.ownerGeneration);
  return !owner || owner->IsDestroyed();
}

void RoutineScheduler::ResumeDue() {
  ResumePass(false);
}

void RoutineScheduler::ResumeReadySources() {
  ResumePass(true);
}

void RoutineScheduler::ResumePass(bool sourcesOnly) {
  // Routines started during this pass ran their first step already; they wait for the next.
  const std::size_t count = order_.size();
  inPass_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t index = order_[i];
    if (!slots_[index].inUse || OwnerIsGone(slots_[index])) continue;
    if (sourcesOnly && slots_[index].handle.promise().wait.kind != WaitRequest::Kind::Source) {
      continue;
    }
    if (!IsDue(slots_[index])) continue;
    slots_[index].executing = true;
    Routine::Handle handle = slots_[index].handle;
    handle.resume();
    Slot& slot = slots_[index];  // the resume may have grown the table
    slot.executing = false;
    if (handle.done() || slot.stopRequested) {
      Free(index);
    } else {
      Arm(slot);
    }
  }
  inPass_ = false;
  if (!retired_.empty()) {
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](std::uint32_t index) { return !slots_[index].inUse; }),
                 order_.end());
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
  }
}

bool RoutineScheduler::IsAlive(std::uint32_t index, std::uint32_t generation) const {
  return index < slots_.size() && slots_[index].inUse && slots_[index].generation == generation &&
         !slots_[index].stopRequested;
}

void RoutineScheduler::Stop(std::uint32_t index, std::uint32_t generation) {
  if (!IsAlive(index, generation)) return;
  if (slots_[index].executing) {
    slots_[index].stopRequested = true;  // freed once its current step returns
  } else {
    Free(index);
  }
}

void RoutineScheduler::StopOwnedBy(std::uint32_t ownerIndex, std::uint32_t ownerGeneration) {
  for (std::uint32_t index = 1; index < slots_.size(); ++index) {
    const Slot& slot = slots_[index];
    if (slot.inUse && slot.ownerIndex == ownerIndex && slot.ownerGeneration == ownerGeneration) {
      Stop(index, slot.generation);
    }
  }
}

void RoutineScheduler::Free(std::uint32_t index) {
  Routine::Handle handle = slots_[index].handle;
  Slot& slot = slots_[index];
  slot.inUse = false;
  slot.handle = nullptr;
  slot.stopRequested = false;
  ++slot.generation;
  if (inPass_) {
    // The pass still walks order_; the slot is reused only once order_ has been compacted.
    retired_.push_back(index);
  } else {
    order_.erase(std::find(order_.begin(), order_.end(), index));
    free_.push_back(index);
  }
  // Destroying the frame runs the routine's destructors, which may start or stop routines.
  handle.destroy();
}

}  // namespace engine
