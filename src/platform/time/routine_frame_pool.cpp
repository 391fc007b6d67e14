#include "platform/time/routine_frame_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RR_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define RR_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define RR_POISON(address, size) ((void)(address), (void)(size))
#define RR_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace engine::routine_frames {
namespace {

// Frames are kept by size rounded up to a class; bigger frames are rare and go to the heap.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 16;

struct FreeFrame {
  FreeFrame* next;
};

// Plain pointers with no destructor: a routine ended during shutdown may still hand its frame
// back after every other static is gone.
FreeFrame* freeFrames[kClassCount];

std::size_t ClassOf(std::size_t size) {
  return (size + kClassBytes - 1) / kClassBytes - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t sizeClass = ClassOf(size);
  if (sizeClass >= kClassCount) return ::operator new(size);
  FreeFrame* frame = freeFrames[sizeClass];
  if (!frame) return ::operator new((sizeClass + 1) * kClassBytes);
  // The link stays readable while the frame waits; the rest is poisoned so that a routine
  // touching its frame after the end is still caught by the memory checker.
  const std::size_t bytes = (sizeClass + 1) * kClassBytes;
  RR_UNPOISON(frame, bytes);
  freeFrames[sizeClass] = frame->next;
  return frame;
}

void Release(void* memory, std::size_t size) noexcept {
  const std::size_t sizeClass = ClassOf(size);
  if (sizeClass >= kClassCount) {
    ::operator delete(memory);
    return;
  }
  auto* frame = static_cast<FreeFrame*>(memory);
  frame->next = freeFrames[sizeClass];
  freeFrames[sizeClass] = frame;
  const std::size_t bytes = (sizeClass + 1) * kClassBytes;
  RR_POISON(static_cast<char*>(memory) + sizeof(FreeFrame), bytes - sizeof(FreeFrame));
}

}  // namespace engine::routine_frames
