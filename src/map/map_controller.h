// The level's road: the road the rules core searches for the level, the tables that turn a
// move into a world offset and a drawing order, and the routines that put the road's land tiles
// on screen and take them away.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"
#include "rules/level_times.h"
#include "rules/road.h"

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
  static constexpr float hideMapDelay = rules::kHideMapDelay;
  // Seconds of a build: from taking the old road away to the first new tile, and from the last
  // tile to OnGenerated (the level's times, as the rules core gives them); and from
  // HideCarrotUnderground to the carrot put away.
  static constexpr float firstTileDelay = rules::kFirstTileDelay;
  static constexpr float generatedDelay = rules::kGeneratedDelay;
  static constexpr float hideCarrotDelay = 0.1f;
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
  // Makes `road` the current road: the rules core's search, or one laid by hand in a test.
  void UseRoad(rules::Road road);
  const rules::Road& road() const { return road_; }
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
  int CurrentLevel() const;
  bool TryGetSortingChange(engine::Vec3i move, int& change) const;

  // The current road; landIntPositions and the fields above hold the same in the game's terms.
  rules::Road road_;
  engine::Ref<ICameraController> cameraController;
  std::unordered_map<engine::Vec3i, int, engine::Vec3iHash> movementToSorting;
};

}  // namespace rabbit
