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
  // Each entry is removed before its frame goes: the frame's destructors may stop routines
  // through handles, which must find nothing left to stop, or start new ones, which the next
  // pass ends.
  while (routines_.size() > 0) {
    routines_.Pass([this](std::uint32_t index) { Free(index); });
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
  Running running;
  running.handle = handle;
  running.ownerIndex = ownerIndex;
  running.ownerGeneration = ownerGeneration;
  Arm(running);
  const auto key = routines_.Add(running);
  return RoutineHandle(*this, key.index, key.generation);
}

void RoutineScheduler::Arm(Running& routine) {
  const WaitRequest& wait = routine.handle.promise().wait;
  routine.armedFrame = clock_.frameCount;
  switch (wait.kind) {
    case WaitRequest::Kind::GameSeconds:
      routine.deadline = clock_.time + wait.seconds;
      break;
    case WaitRequest::Kind::RealSeconds:
      routine.deadline = clock_.realTime + wait.seconds;
      break;
    default:
      routine.deadline = 0;
  }
}

bool RoutineScheduler::IsDue(const Running& routine) const {
  const WaitRequest& wait = routine.handle.promise().wait;
  switch (wait.kind) {
    case WaitRequest::Kind::Routine:
      return !wait.routine.IsAlive();
    case WaitRequest::Kind::Source:
      return wait.source->Ready();
    case WaitRequest::Kind::GameSeconds:
      return clock_.frameCount > routine.armedFrame &&
             clock_.time + kTimeEpsilon >= routine.deadline;
    case WaitRequest::Kind::RealSeconds:
      return clock_.frameCount > routine.armedFrame &&
             clock_.realTime + kTimeEpsilon >= routine.deadline;
    case WaitRequest::Kind::Frame:
    case WaitRequest::Kind::None:
      return clock_.frameCount > routine.armedFrame;
  }
  return false;
}

bool RoutineScheduler::OwnerIsGone(const Running& routine) const {
  const Entity* owner = HandleTable::Resolve(routine.ownerIndex, routine.ownerGeneration);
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
  routines_.Pass([this, sourcesOnly](std::uint32_t index) {
    const Running& waiting = routines_[index];
    if (OwnerIsGone(waiting)) return;
    if (sourcesOnly && waiting.handle.promise().wait.kind != WaitRequest::Kind::Source) return;
    if (!IsDue(waiting)) return;
    routines_[index].executing = true;
    Routine::Handle handle = waiting.handle;
    handle.resume();
    Running& resumed = routines_[index];  // the resume may have grown the table
    resumed.executing = false;
    if (handle.done() || resumed.stopRequested) {
      Free(index);
    } else {
      Arm(resumed);
    }
  });
}

bool RoutineScheduler::IsAlive(std::uint32_t index, std::uint32_t generation) const {
  return routines_.Contains(index, generation) && !routines_[index].stopRequested;
}

void RoutineScheduler::Stop(std::uint32_t index, std::uint32_t generation) {
  if (!IsAlive(index, generation)) return;
  if (routines_[index].executing) {
    routines_[index].stopRequested = true;  // freed once its current step returns
  } else {
    Free(index);
  }
}

void RoutineScheduler::StopOwnedBy(std::uint32_t ownerIndex, std::uint32_t ownerGeneration) {
  routines_.Pass([&](std::uint32_t index) {
    const Running& routine = routines_[index];
    if (routine.ownerIndex == ownerIndex && routine.ownerGeneration == ownerGeneration) {
      Stop(index, routines_.generation(index));
    }
  });
}

void RoutineScheduler::Free(std::uint32_t index) {
  Routine::Handle handle = routines_[index].handle;
  // The entry goes first; destroying the frame runs the routine's destructors, which may start
  // or stop routines.
  routines_.Remove(index);
  handle.destroy();
}

}  // namespace engine
