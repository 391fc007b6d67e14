#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/allocation_counter.h"
#include "support/busy_world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Allocation, ABusyWorldAllocatesNothingPerFrameOnceWarm) {
  engine::World world;
  testing_support::BuildBusyWorld(world, 1000);
  // Warm up past the first landing, where every hop restarts its tween.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);

  const std::size_t before = testing_support::AllocationCount();
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  const std::size_t during = testing_support::AllocationCount() - before;
  EXPECT_EQ(during, 0u);

  // The frames were busy: every routine resumed and every hop landed and restarted.
  const auto* hopper = world.FindComponent<testing_support::Hopper>();
  ASSERT_NE(hopper, nullptr);
  EXPECT_EQ(hopper->frames(), 89);
  EXPECT_GE(hopper->hops(), 6);
  EXPECT_EQ(world.tweens().ActiveCount(), 1000u);

  // And the count is live: making an object allocates.
  world.CreateObject("probe");
  EXPECT_GT(testing_support::AllocationCount(), before + during);
}

}  // namespace
