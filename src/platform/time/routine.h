// Timed routines: C++20 coroutines run by the frame loop on behalf of a component. The first
// step runs inside the call that starts the routine; each wait resumes on the first frame after
// its time has passed; a routine ends with its owner.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/core/ref.h"
#include "platform/core/slot_table.h"
#include "platform/time/clock.h"
#include "platform/time/coroutine.h"
#include "platform/time/routine_frame_pool.h"

namespace engine {

class RoutineScheduler;

struct WaitSeconds {  // game seconds, scaled by the clock's time scale
  float seconds;
};
struct WaitRealtime {  // real seconds
  float seconds;
};
struct NextFrame {};

// Something outside the clock that a routine can wait for, such as an HTTP request: the routine
// resumes once it is ready. It must outlive the wait (it lives in the routine's frame).
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  virtual bool Ready() const = 0;
};

// Names a started routine: Stop() ends it, IsAlive() asks whether it still runs, and a routine
// may await it. A handle that outlives its world does nothing.
using RoutineHandle = SlotHandle<RoutineScheduler>;

struct WaitRequest {
  enum class Kind { None, GameSeconds, RealSeconds, Frame, Routine, Source } kind = Kind::None;
  float seconds = 0;
  RoutineHandle routine;
  const WaitSource* source = nullptr;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    WaitRequest wait;

    static void* operator new(std::size_t size) { return routine_frames::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      routine_frames::Release(frame, size);
    }

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::abort(); }

    struct Awaiter {
      promise_type& promise;
      WaitRequest request;
      bool await_ready() const noexcept;
      void await_suspend(coro::coroutine_handle<>) noexcept { promise.wait = request; }
      void await_resume() noexcept { promise.wait = {}; }
    };
    Awaiter await_transform(WaitSeconds wait) {
      return {*this, {WaitRequest::Kind::GameSeconds, wait.seconds, {}}};
    }
    Awaiter await_transform(WaitRealtime wait) {
      return {*this, {WaitRequest::Kind::RealSeconds, wait.seconds, {}}};
    }
    Awaiter await_transform(NextFrame) { return {*this, {WaitRequest::Kind::Frame, 0, {}}}; }
    Awaiter await_transform(RoutineHandle other) {
      return {*this, {WaitRequest::Kind::Routine, 0, other}};
    }
    Awaiter await_transform(const WaitSource& source) {
      return {*this, {WaitRequest::Kind::Source, 0, {}, &source}};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  // A routine never handed to a scheduler dies with this object.
  ~Routine() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }
  Handle handle_;
};

class RoutineScheduler : public Entity {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler() override;

  // Takes over a routine whose first step has already run. `ownerIndex`/`ownerGeneration`
  // name the owning component's handle slot; an ended routine gives an unset handle.
  RoutineHandle Adopt(Routine routine, std::uint32_t ownerIndex, std::uint32_t ownerGeneration);
  // Resumes, in start order, every routine whose wait is over.
  void ResumeDue();
  // Resumes, in start order, the routines whose outside source became ready: the frame's HTTP
  // completions run here, after the tweens.
  void ResumeReadySources();
  // Ends every routine of that owner, as when its object is destroyed.
  void StopOwnedBy(std::uint32_t ownerIndex, std::uint32_t ownerGeneration);
  std::size_t RunningCount() const { return routines_.size(); }

 private:
  friend class SlotHandle<RoutineScheduler>;
  struct Running {
    Routine::Handle handle;
    std::uint32_t ownerIndex = 0;
    std::uint32_t ownerGeneration = 0;
    bool executing = false;
    bool stopRequested = false;
    std::uint64_t armedFrame = 0;
    double deadline = 0;
  };
  bool IsAlive(std::uint32_t index, std::uint32_t generation) const;
  void Stop(std::uint32_t index, std::uint32_t generation);
  void Arm(Running& routine);
  bool IsDue(const Running& routine) const;
  void ResumePass(bool sourcesOnly);
  // An owner marked for destruction never runs its routines again; the flush ends them.
  bool OwnerIsGone(const Running& routine) const;
  void Free(std::uint32_t index);

  const Clock& clock_;
  SlotTable<Running> routines_;  // in start order
};

}  // namespace engine
