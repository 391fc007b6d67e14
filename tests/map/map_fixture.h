// A map controller on its own object, without the rest of the "Game" scene. It reads its level
// and run seed from a game controller that never wakes (its object stays inactive, so its own
// build routine never runs); the fixture registers that controller by hand, and a test sets the
// level.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/game_controller.h"
#include "game/run_book.h"
#include "map/carrot_underground_controller.h"
#include "map/map_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween_player.h"

namespace testing_support {

inline std::string Describe(engine::Vec3i cell) {
  return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ", " +
         std::to_string(cell.z) + ")";
}
inline std::string Describe(const std::vector<engine::Vec3i>& road) {
  std::string text;
  for (engine::Vec3i cell : road) text += Describe(cell);
  return text;
}

// A tile with nothing on it, for tests of the road alone.
inline engine::ObjectTemplate PlainTile() {
  return {"Tile",
          [](engine::World& world) -> engine::GameObject& { return world.CreateObject("Tile"); }};
}

class MapFixture {
 public:
  explicit MapFixture(engine::World& world, engine::ObjectTemplate tile = PlainTile())
      : world_(world),
        levelObject_(world.CreateObject("Level")),
        mapObject_(world.CreateObject("Map")) {
    levelObject_.SetActive(false);
    game = &levelObject_.AddComponent<rabbit::GameController>();
    // The controller never wakes to begin its run, so the fixture begins one for it.
    game->SetRunSeed(rabbit::RunBook::Shared().BeginRun(nullptr));
    rabbit::GameController::Instance = game;
    map = &mapObject_.AddComponent<rabbit::MapController>();
    map->templateLand = std::move(tile);
  }
  ~MapFixture() {
    world_.DestroyNow(mapObject_);
    world_.DestroyNow(levelObject_);
  }
  MapFixture(const MapFixture&) = delete;
  MapFixture& operator=(const MapFixture&) = delete;

  void SetLevel(int level) { game->SetCurrentLevel(level); }

  // The scene's buried carrot: parked under the map, inactive, with its authored rise.
  rabbit::CarrotUndergroundController& AddCarrot() {
    engine::GameObject& object = world_.CreateObject("CarrotUnderground", &mapObject_);
    auto& carrot = object.AddComponent<rabbit::CarrotUndergroundController>();
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sortingOrder = 2;
    sprite.SetSprite("carrot/buried");
    carrot.sprite = &sprite;
    carrot.tweenRise =
        &object.AddComponent<engine::TweenPlayer>(world_.assets().Tween("carrot_rise"));
    object.SetActive(false);
    map->carrotUndergroundController = &carrot;
    return carrot;
  }

  rabbit::GameController* game = nullptr;
  rabbit::MapController* map = nullptr;

 private:
  engine::World& world_;
  engine::GameObject& levelObject_;
  engine::GameObject& mapObject_;
};

}  // namespace testing_support
