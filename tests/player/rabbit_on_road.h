// A rabbit on a road laid by hand, without the rest of the "Game" scene: the main camera with
// its mover, a map whose road is given cell by cell with a land tile on each, and the rabbit
// cloned onto the first tile with control on. There is no game controller, so a win or a fall
// hands its result to nobody; the rabbit's own rules are all that runs.
#pragma once

#include <ostream>
#include <vector>

#include "map/land_controller.h"
#include "map/map_controller.h"
#include "map/road_cells.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/time/tween_player.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "support/test_world.h"

namespace engine {

inline void PrintTo(const Vec3i& v, std::ostream* out) {
  *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace engine

namespace testing_support {

// A grid cell; every cell of the game has z = 0.
constexpr engine::Vec3i Cell(int x, int y) {
  return {x, y, 0};
}

class RabbitOnRoad {
 public:
  // Unless `awaitLanding` is false, the fixture steps on until the rabbit has dropped onto its
  // first tile, as every move counts only from then on.
  explicit RabbitOnRoad(std::vector<engine::Vec3i> road, bool awaitLanding = true) {
    engine::GameObject& eye = tw.world.CreateObject("Main Camera");
    eye.AddComponent<engine::Camera>();
    camera = &eye.AddComponent<rabbit::CameraController>();

    engine::GameObject& mapObject = tw.world.CreateObject("Map");
    map = &mapObject.AddComponent<rabbit::MapController>();
    rabbit::rules::Road laid;
    for (engine::Vec3i cell : road) laid.cells.push_back(rabbit::ToCell(cell));
    laid.start = laid.cells.front();
    laid.end = laid.cells.back();
    laid.mapHeight = static_cast<int>(road.size()) - 1;
    laid.found = true;
    map->UseRoad(laid);
    // Tiles are laid by the same offsets the rabbit hops by, from the origin.
    engine::Vec3 at;
    for (std::size_t i = 0; i < road.size(); ++i) {
      if (i > 0) at += map->intToFloatMovements.at(road[i] - road[i - 1]);
      engine::GameObject& tile = tw.world.Instantiate(rabbit::LandTemplate(), &mapObject);
      tile.GetComponent<rabbit::LandController>()->Init(at, 0);
      map->landObjects.push_back(engine::Ref<engine::GameObject>(tile));
    }

    tw.world.Instantiate(rabbit::RabbitTemplate(), {0, 0, 0}, engine::Quat{});
    rabbit = rabbit::PlayerController::Instance.Get();
    rabbit->OnMoved.Subscribe([this] { ++movesCompleted; });
    rabbit->Restart(TilePosition(0), road.front());
    rabbit->CanControl = true;
    if (awaitLanding) tw.StepUntil([this] { return rabbit->landed(); });
  }

  engine::Vec3 TilePosition(int index) const {
    return map->landObjects[index].Get()->transform().position();
  }
  rabbit::LandController& Land(int index) const {
    return *map->landObjects[index].Get()->GetComponent<rabbit::LandController>();
  }
  // Sinks every tile below the waterline, as the map does once the road has risen.
  void HideAllTiles() {
    tw.StepSeconds(1);
    for (int i = 0; i < static_cast<int>(map->landObjects.size()); ++i) Land(i).Show(false);
    tw.StepSeconds(1);
  }
  // How far the tile's pictures stand below their resting place: 0 shown, more once sunk.
  float SunkDepth(int index) const {
    const rabbit::LandController& land = Land(index);
    return -land.tweenHide.Get()->transform().localPosition().y;
  }
  engine::SpriteAnimator& animator() const { return *rabbit->animator(); }

  TestWorld tw;
  rabbit::MapController* map = nullptr;
  rabbit::CameraController* camera = nullptr;
  rabbit::PlayerController* rabbit = nullptr;
  int movesCompleted = 0;
};

// A road that winds right and back left: (0, 2) lies next to the second cell (0, 1) but four
// steps further along the road.
inline std::vector<engine::Vec3i> WindingRoad() {
  return {Cell(0, 0), Cell(0, 1), Cell(1, 1), Cell(1, 2), Cell(0, 2), Cell(0, 3)};
}

}  // namespace testing_support
