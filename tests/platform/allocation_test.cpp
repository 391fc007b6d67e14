#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "platform/world.h"
#include "support/busy_world.h"

// Every allocation through operator new in this test binary is counted, so a test can prove a
// stretch of frames allocates nothing.
namespace {

std::atomic<std::size_t> allocationCount{0};

void* Allocate(std::size_t size) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  void* memory = nullptr;
  const std::size_t align = static_cast<std::size_t>(alignment);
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

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Allocation, ABusyWorldAllocatesNothingPerFrameOnceWarm) {
  engine::World world;
  testing_support::BuildBusyWorld(world, 1000);
  // Warm up past the first landing, where every hop restarts its tween.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);

  const std::size_t before = allocationCount.load();
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  const std::size_t during = allocationCount.load() - before;
  EXPECT_EQ(during, 0u);

  // The frames were busy: every routine resumed and every hop landed and restarted.
  const auto* hopper = world.FindComponent<testing_support::Hopper>();
  ASSERT_NE(hopper, nullptr);
  EXPECT_EQ(hopper->frames(), 89);
  EXPECT_GE(hopper->hops(), 6);
  EXPECT_EQ(world.tweens().ActiveCount(), 1000u);

  // And the count is live: making an object allocates.
  world.CreateObject("probe");
  EXPECT_GT(allocationCount.load(), before + during);
}

}  // namespace
