// The level's road: the search that lays a random staircase of cells up the grid, the tables
// that turn a move into a world offset and a drawing order, and the routines that put the
// road's land tiles on screen and take them away.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"

namespace rabbit {

class CarrotUndergroundController;
class ICameraController;

inline constexpr engine::Vec3i kUp{0, 1, 0};
inline constexpr engine::Vec3i kRight{1, 0, 0};
inline constexpr engine::Vec3i kDown{0, -1, 0};
inline constexpr engine::Vec3i kLeft{-1, 0, 0};

class MapController : public engine::Component {
 public:
  static inline engine::Ref<MapController> Instance;

  static constexpr float landVerticalOffset = 1.144f;
  static constexpr float landHorizontalOffset = 1.44f;
  static constexpr float hideMapDelay = 0.2f;
  // Seconds of a build: from taking the old road away to the first new tile, and from the last
  // tile to OnGenerated; and from HideCarrotUnderground to the carrot put away.
  static constexpr float firstTileDelay = 0.3f;
  static constexpr float generatedDelay = 0.5f;
  static constexpr float hideCarrotDelay = 0.1f;
  // The paint delay of each band of ten levels from level 1; the last band holds from level 50.
  static constexpr std::array<float, 6> paintMapDelays{0.4f, 0.36f, 0.32f, 0.28f, 0.24f, 0.2f};
  // Only this many of the previous road's tiles (its start tile among them) sink away; older
  // ones are out of sight by now and go at once, so a build starts at most this many removals.
  static constexpr std::size_t tilesLeftToSink = 21;

  MapController();

  // Authored in the scene.
  engine::Ref<CarrotUndergroundController> carrotUndergroundController;
  engine::ObjectTemplate templateLand;

  engine::Event OnGenerated{*this};

  int mapHeight = 0;
  int mapWidth = 0;
  int countStep = 0;
  std::vector<engine::Vec3i> landIntPositions;
  std::vector<engine::Ref<engine::GameObject>> landObjects;
  engine::Vec3i startIntPosition;
  engine::Vec3i endIntPosition;
  std::unordered_map<engine::Vec3i, engine::Vec3, engine::Vec3iHash> intToFloatMovements;

  void Awake() override;

  void GenerateMap();
  int GetLandIndex(engine::Vec3i position) const;
  bool IsInsideLand(engine::Vec3i position) const { return GetLandIndex(position) != -1; }
  // The tile of that road index; none for an index outside the list.
  engine::GameObject* GetLandObject(int index) const;

  // The world offset of one unit move; false, with a log line, for any other vector.
  bool TryGetWorldOffset(engine::Vec3i move, engine::Vec3& offset) const;

  engine::Routine InstantiateMap();
  float GetPaintMapDelay() const;
  void HideMap();
  void HideCarrotUnderground();
  engine::Routine HideMapRoutine();
  engine::Routine HideCarrotUndergroundRoutine();

 private:
  int GetPathDistance() const;
  void CalcMapVariables();
  void GenerateMapRoad(int positionIndex);
  std::array<int, 4> CreateRandomMovements() const;
  static bool IntExistsInRandom(const std::array<int, 4>& randomMovements, int number,
                                int actualLength);
  bool TurningBackAtEdge(int x, engine::Vec3i movement) const;
  bool TurningBackTooMuch(int maxTurningStep, engine::Vec3i nextMovement, int positionIndex) const;
  bool IsOnRoadSoFar(engine::Vec3i cell) const;
  bool TryGetSortingChange(engine::Vec3i move, int& change) const;

  // The search gives up after this many cells appended per move of the road.
  static constexpr int searchBudgetPerMove = 10;

  int maxStep = 0;
  bool foundRoad = false;
  engine::Ref<ICameraController> cameraController;
  std::array<engine::Vec3i, 4> intMovements{kUp, kRight, kDown, kLeft};
  std::unordered_map<engine::Vec3i, int, engine::Vec3iHash> movementToSorting;
};

}  // namespace rabbit
