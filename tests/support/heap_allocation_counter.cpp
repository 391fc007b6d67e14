#include "support/heap_allocation_counter.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define RR_CAN_COUNT_HEAP 1
// The sanitizer runtime's own interface; g++ ships the runtime but not its headers.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
void __sanitizer_print_stack_trace();
}
#endif

namespace testing_support {
namespace {

std::atomic<bool> counting{false};
std::atomic<pthread_t> counted{};
std::atomic<std::size_t> allocations{0};
bool tracing = false;

#if RR_CAN_COUNT_HEAP
// Runs inside every malloc of every thread: it only reads the thread's id and adds.
void OnAllocate(const volatile void*, std::size_t) {
  if (!counting.load(std::memory_order_relaxed) ||
      !pthread_equal(pthread_self(), counted.load(std::memory_order_relaxed))) {
    return;
  }
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (tracing) __sanitizer_print_stack_trace();
}
void OnFree(const volatile void*) {}

const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree) != 0;
#endif

}  // namespace

void CountHeapAllocationsOfThisThread() {
  const char* trace = std::getenv("RR_TRACE_ALLOCATIONS");
  tracing = trace && trace[0] == '1';
  counted.store(pthread_self());
  allocations.store(0);
  counting.store(true);
}

std::optional<std::size_t> HeapAllocationsCounted() {
#if RR_CAN_COUNT_HEAP
  if (installed) return allocations.load();
#endif
  return std::nullopt;
}

void StopCountingHeapAllocations() {
  counting.store(false);
}

}  // namespace testing_support
