/*
 * Replaces the global operator new and delete of the binary it is linked into, adding one to a
 * shared counter for each request before passing it to malloc or posix_memalign. The plain forms
 * turn a null result into std::bad_alloc, while the nothrow forms hand it back. Memory from either
 * source may go to free, so every delete form ends in the same call. The total is not reset here,
 * so a caller measures a stretch of code by subtracting two readings.
 */
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by static constructors in other files are counted
// correctly too.
std::atomic<std::size_t> allocationCount{0};

void* Allocate(std::size_t size) noexcept {
  // Counted before the attempt, so a failed allocation adds one as well.
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which AllocateOrThrow would mistake for exhausted memory.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  void* memory = nullptr;
  const std::size_t align = static_cast<std::size_t>(alignment);
  // posix_memalign rejects alignments below the pointer size, so 4 becomes 8 on a 64-bit machine.
  if (posix_memalign(&memory, align < sizeof(void*) ? sizeof(void*) : align,
                     size == 0 ? 1 : size) != 0) {
    return nullptr;
  }
  return memory;
}

void* AllocateOrThrow(void* memory) {
  if (!memory) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace testing_support {

std::size_t AllocationCount() {
  return allocationCount.load(std::memory_order_relaxed);
}

}  // namespace testing_support
