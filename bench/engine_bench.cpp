// The engine's frame costs: a level at its busiest, and the life of one routine.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/time/routine.h"
#include "support/busy_world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One World::Step of objects that each turn every frame, wait in a routine every frame and hop
// with a tween that restarts whenever it lands.
void BM_BusyWorldStep(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  engine::World world;
  testing_support::BuildBusyWorld(world, objects);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_BusyWorldStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

engine::Routine WaitOneFrame() {
  co_await engine::NextFrame{};
}

// Start a routine that waits one frame, step, and it has ended.
void BM_RoutineStartResumeEnd(benchmark::State& state) {
  engine::World world;
  engine::Component& owner = world.CreateObject("owner").AddComponent<engine::Component>();
  world.Step(kFrame);
  for (auto _ : state) {
    owner.StartRoutine(WaitOneFrame());
    world.Step(kFrame);
  }
  if (world.routines().RunningCount() != 0) state.SkipWithError("a routine did not end");
}
BENCHMARK(BM_RoutineStartResumeEnd);

// The same frame with no routine: what the routine's own share is measured against.
void BM_StepOfOneIdleObject(benchmark::State& state) {
  engine::World world;
  world.CreateObject("owner").AddComponent<engine::Component>();
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
}
BENCHMARK(BM_StepOfOneIdleObject);

}  // namespace
