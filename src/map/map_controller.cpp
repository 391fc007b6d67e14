/*
 * Builds a road by a random depth-first search over grid cells, then starts the routine that turns
 * it into tiles. GenerateMap first resets the search state from the current level; GenerateMapRoad
 * then extends landIntPositions one cell at a time and takes cells back at dead ends. The finished
 * list is the road, so an index into it is a step along the road, with the start at 0.
 */
#include "map/map_controller.h"

#include <cmath>
#include <string>

#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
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

MapController::MapController() {
  intToFloatMovements = {
      {kUp, Vec3{0, 1, 0} * landVerticalOffset},
      {kDown, Vec3{0, -1, 0} * landVerticalOffset},
      {kLeft, Vec3{-1, 0, 0} * landHorizontalOffset},
      {kRight, Vec3{1, 0, 0} * landHorizontalOffset},
  };
  // A row further up is drawn behind, a row further down in front. The step of 3 leaves room for a
  // tile, its decoration one above and the carrot two above.
  movementToSorting = {{kUp, -3}, {kDown, 3}, {kLeft, 0}, {kRight, 0}};
}

void MapController::Awake() {
  Instance = engine::Ref<MapController>(this);
  cameraController = FindCameraController(world());
}

int MapController::GetPathDistance() const {
  GameController* game = GameController::Instance.Get();
  return (game ? game->CurrentLevel() : 1) + 1;
}

void MapController::CalcMapVariables() {
  const int d = GetPathDistance();
  mapHeight = d;
  maxStep = d;
  // The new road begins where the last one ended; this must come before the search, which
  // overwrites the end.
  startIntPosition = endIntPosition;
  // Two thirds of the distance, rounded up, on each side of the start: a distance of 4 gives 2.67,
  // so 3 columns left and right.
  mapWidth = static_cast<int>(std::ceil(static_cast<float>(d) / 3.0f * 2.0f));
  landIntPositions.clear();
  landIntPositions.push_back(startIntPosition);
  foundRoad = false;
  countStep = 0;
}

std::array<int, 4> MapController::CreateRandomMovements() const {
  std::array<int, 4> order{};
  for (int k = 0; k < 4; ++k) {
    int r = engine::Random::Range(0, 4);
    while (IntExistsInRandom(order, r, k)) r = engine::Random::Range(0, 4);
    order[k] = r;
  }
  return order;
}

// Only the first actualLength entries count, since the unfilled ones hold 0 and would make 0 look
// already drawn.
bool MapController::IntExistsInRandom(const std::array<int, 4>& randomMovements, int number,
                                      int actualLength) {
  for (int i = 0; i < actualLength; ++i) {
    if (randomMovements[i] == number) return true;
  }
  return false;
}

bool MapController::TurningBackAtEdge(int x, Vec3i movement) const {
  const bool justInside =
      x == startIntPosition.x - mapWidth + 1 || x == startIntPosition.x + mapWidth - 1;
  return justInside && movement == kDown;
}

// True when the next move is down and the last maxTurningStep moves were down too. With the 0
// passed by GenerateMapRoad the loop does not run, so from index 1 on each down move is refused.
bool MapController::TurningBackTooMuch(int maxTurningStep, Vec3i nextMovement,
                                       int positionIndex) const {
  if (nextMovement != kDown) return false;
  if (positionIndex <= maxTurningStep) return false;
  for (int index = positionIndex; index >= positionIndex - maxTurningStep + 1; --index) {
    if (landIntPositions[index] - landIntPositions[index - 1] != kDown) return false;
  }
  return true;
}

bool MapController::IsOnRoadSoFar(Vec3i cell) const {
  // The same answer as GetLandIndex(cell) != -1, found from the end: the road never steps
  // down, so once the scan passes below the cell's row nothing earlier can match. That keeps
  // the search linear in the road's length even at level 1000.
  for (auto it = landIntPositions.rbegin(); it != landIntPositions.rend(); ++it) {
    if (*it == cell) return true;
    if (it->y < cell.y) return false;
  }
  return false;
}

void MapController::GenerateMapRoad(int positionIndex) {
  const std::array<int, 4> order = CreateRandomMovements();
  for (int i = 0; i < 4; ++i) {
    const Vec3i movement = intMovements[order[i]];
    const Vec3i next = landIntPositions[positionIndex] + movement;
    if (next.x < startIntPosition.x - mapWidth || next.x > startIntPosition.x + mapWidth) continue;
    // The start row is shut out, so the first move can only be up.
    if (next.y <= startIntPosition.y || next.y > startIntPosition.y + mapHeight) continue;
    if (IsOnRoadSoFar(next)) continue;
    if (TurningBackAtEdge(next.x, movement)) continue;
    if (TurningBackTooMuch(0, movement, positionIndex)) continue;

    landIntPositions.push_back(next);
    countStep += 1;
    // A found road has exactly mapHeight moves and ends with one up; at level 1 that is two moves,
    // both up.
    if (positionIndex + 1 == mapHeight) {
      if (movement == kUp) {
        endIntPosition = next;
        foundRoad = true;
        return;
      }
    } else {
      GenerateMapRoad(positionIndex + 1);
    }
    // countStep also counts cells taken back, so it bounds the whole search: at level 4 the budget
    // is 5 * 10, and the search stops once the count passes 50. Returning before the pop keeps a
    // found road whole.
    if (foundRoad || countStep > maxStep * searchBudgetPerMove) return;
    landIntPositions.pop_back();
  }
}

void MapController::GenerateMap() {
  CalcMapVariables();
  GenerateMapRoad(0);
  if (!foundRoad) engine::Log::Info("No road found");
  StartRoutine(InstantiateMap());
}

// Cells do not repeat on a road, because IsOnRoadSoFar refuses them, so the first match is the
// only one.
int MapController::GetLandIndex(Vec3i position) const {
  for (std::size_t i = 0; i < landIntPositions.size(); ++i) {
    if (landIntPositions[i] == position) return static_cast<int>(i);
  }
  return -1;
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
