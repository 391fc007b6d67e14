// The road search of one level, as GenerateMap runs it inside a single frame: a map controller
// whose level comes from a game controller that never wakes (its object stays inactive, so its
// own build routine never runs). Each call also starts the map's tile-laying routine, which
// only waits here because the world is never stepped; its first step finds a single tile and
// lays none. Every road starts where the last one ended, as in a long run.
#include <benchmark/benchmark.h>

#include "game/game_controller.h"
#include "map/map_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace {

engine::GameObject& AddMap(engine::World& world) {
  engine::GameObject& object = world.CreateObject("Map");
  object.AddComponent<rabbit::MapController>().templateLand = {
      "Tile", [](engine::World& w) -> engine::GameObject& { return w.CreateObject("Tile"); }};
  return object;
}

void BM_GenerateMap(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  engine::Random::Seed(1);
  engine::World world;
  engine::GameObject& levelObject = world.CreateObject("Level");
  levelObject.SetActive(false);
  auto& game = levelObject.AddComponent<rabbit::GameController>();
  rabbit::GameController::Instance = &game;
  game.SetCurrentLevel(level);

  // The waiting routines pile up, so the map is replaced now and then, off the clock.
  constexpr int kCallsPerMap = 256;
  engine::GameObject* mapObject = &AddMap(world);
  rabbit::MapController* map = mapObject->GetComponent<rabbit::MapController>();
  int calls = 0;
  for (auto _ : state) {
    map->GenerateMap();
    benchmark::DoNotOptimize(map->endIntPosition);
    if (++calls == kCallsPerMap) {
      state.PauseTiming();
      world.DestroyNow(*mapObject);
      mapObject = &AddMap(world);
      map = mapObject->GetComponent<rabbit::MapController>();
      calls = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * (level + 2));  // road cells
}
BENCHMARK(BM_GenerateMap)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
