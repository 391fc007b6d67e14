/*
 * Holds the level's road and answers lookups on it. GenerateMap searches a road from the run's
 * seed, the level and the last end cell; UseRoad copies the result into the public fields, and the
 * InstantiateMap routine then lays the tiles. Once a build is done, a cell in landIntPositions and
 * its tile in landObjects share one index. Two tables turn a unit move into a world offset and a
 * change of drawing order.
 */
#include "map/map_controller.h"

#include <cstdint>
#include <string>
#include <utility>

#include "game/game_controller.h"
#include "map/road_cells.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "player/camera_controller.h"

namespace rabbit {

using engine::Vec3;
using engine::Vec3i;

namespace {
std::string Describe(Vec3i v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A move table holds the four unit moves only; anything else is logged and left alone.
template <class Table, class Value>
bool FindUnitMove(const Table& table, Vec3i move, Value& out) {
  auto found = table.find(move);
  if (found == table.end()) {
    engine::Log::Error("MapController: " + Describe(move) + " is not a unit move; ignored");
    return false;
  }
  out = found->second;
  return true;
}
}  // namespace

// Going up lowers the order by 3 and going down raises it by 3, so lower rows draw in front. Steps
// of 3 leave room for the carrot, which sits at its tile's order + 2.
MapController::MapController() {
  intToFloatMovements = {
      {kUp, Vec3{0, 1, 0} * landVerticalOffset},
      {kDown, Vec3{0, -1, 0} * landVerticalOffset},
      {kLeft, Vec3{-1, 0, 0} * landHorizontalOffset},
      {kRight, Vec3{1, 0, 0} * landHorizontalOffset},
  };
  movementToSorting = {{kUp, -3}, {kDown, 3}, {kLeft, 0}, {kRight, 0}};
}

void MapController::Awake() {
  Instance = engine::Ref<MapController>(this);
  cameraController = FindCameraController(world());
}

// Without a GameController the level is 1, just as GenerateMap then takes seed 0, so a road can
// still be searched.
int MapController::CurrentLevel() const {
  GameController* game = GameController::Instance.Get();
  return game ? game->CurrentLevel() : 1;
}

void MapController::GenerateMap() {
  GameController* game = GameController::Instance.Get();
  const std::uint64_t runSeed = game ? game->runSeed() : 0;
  // The new road begins where the last one ended.
  rules::Road road = rules::SearchRoad(runSeed, CurrentLevel(), ToCell(endIntPosition));
  if (!road.found) engine::Log::Info("No road found");
  // The search has to read endIntPosition before this call overwrites it, and the build below
  // needs landIntPositions already filled.
  UseRoad(std::move(road));
  StartRoutine(InstantiateMap());
}

void MapController::UseRoad(rules::Road road) {
  road_ = std::move(road);
  mapHeight = road_.mapHeight;
  mapWidth = road_.mapWidth;
  countStep = road_.countStep;
  startIntPosition = ToVec3i(road_.start);
  endIntPosition = ToVec3i(road_.end);
  landIntPositions.clear();
  for (rules::Cell cell : road_.cells) landIntPositions.push_back(ToVec3i(cell));
}

int MapController::GetLandIndex(Vec3i position) const {
  return rules::LandIndex(road_, ToCell(position));
}

engine::GameObject* MapController::GetLandObject(int index) const {
  // A negative index has no tile either, rather than reading before the list.
  if (index < 0 || index >= static_cast<int>(landObjects.size())) return nullptr;
  return landObjects[index].Get();
}

bool MapController::TryGetWorldOffset(Vec3i move, Vec3& offset) const {
  return FindUnitMove(intToFloatMovements, move, offset);
}

bool MapController::TryGetSortingChange(Vec3i move, int& change) const {
  return FindUnitMove(movementToSorting, move, change);
}

}  // namespace rabbit
