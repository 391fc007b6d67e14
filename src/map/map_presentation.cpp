// The map's presentation: laying the road's tiles one by one, sinking them again for play,
// and taking the carrot away once it is pulled.
#include <cstddef>

#include "game/audio_controller.h"
#include "map/carrot_underground_controller.h"
#include "map/land_controller.h"
#include "map/map_controller.h"
#include "platform/core/game_object.h"
#include "player/camera_controller.h"

namespace rabbit {

using engine::GameObject;
using engine::Vec3;
using engine::Vec3i;

namespace {

// Null both when the ref yields no object and when the object has no LandController, so callers
// need only one check.
LandController* LandOf(const engine::Ref<GameObject>& tile) {
  GameObject* object = tile.Get();
  return object ? object->GetComponent<LandController>() : nullptr;
}

}  // namespace

// Works in three stages: the old tiles go while one is carried over, the new ones are laid with a
// pause after each, then OnGenerated is raised. On entry landIntPositions must hold the new road
// while landObjects still holds the old one.
engine::Routine MapController::InstantiateMap() {
  const std::size_t oldCount = landObjects.size();
  Vec3 startFloatPosition;
  if (oldCount > 0) {
    // The previous road's end tile is the new road's start tile; its old start tile sinks.
    if (LandController* land = LandOf(landObjects[0])) land->Destroy();
    // Old tiles A B C D become D B C: D takes slot 0 and the pop drops its second entry. D's
    // position is then the point the new road is laid from.
    landObjects[0] = landObjects.back();
    if (landObjects.size() > 1) landObjects.pop_back();
    if (GameObject* start = landObjects[0].Get())
      startFloatPosition = start->transform().position();
  }
  // The carrot may still hang on the tile that now serves as the start, so it is parked under the
  // map first.
  carrotUndergroundController.With(
      [this](CarrotUndergroundController& carrot) { carrot.Move(gameObject(), 0, false); });

  const std::size_t firstOld = oldCount == 0 ? 0 : 1;
  while (landObjects.size() > firstOld) {
    engine::Ref<GameObject> tile = landObjects[firstOld];
    // Of 25 old tiles 24 are left here: three go at once while the size falls from 24 to 21, then
    // 20 sink, which makes 21 with the old start tile. Taking from the front removes the tiles
    // furthest back on the road first.
    if (landObjects.size() > tilesLeftToSink) {
      tile.With([this](GameObject& object) { world().DestroyNow(object); });
    } else if (LandController* land = LandOf(tile)) {
      land->Destroy();
    }
    landObjects.erase(landObjects.begin() + static_cast<std::ptrdiff_t>(firstOld));
  }

  if (oldCount == 0) {
    GameObject& tile = world().Instantiate(templateLand, &gameObject());
    if (auto* land = tile.GetComponent<LandController>()) land->Init(startFloatPosition, 0);
    cameraController.With([&](ICameraController& camera) { camera.MoveTo(startFloatPosition); });
    landObjects.push_back(engine::Ref<GameObject>(tile));
  }
  // A carried-over tile still has the order it got at the end of the old road, while the new road
  // counts from 0.
  if (LandController* start = LandOf(landObjects[0])) start->SetOrder(0);

  co_await engine::WaitSeconds{firstTileDelay};

  Vec3 worldPosition = startFloatPosition;
  int sortingOrder = 0;
  // Read once, so the pace holds for the whole build.
  const float paintMapDelay = GetPaintMapDelay();
  for (std::size_t i = 1; i < landIntPositions.size(); ++i) {
    const Vec3i direction = landIntPositions[i] - landIntPositions[i - 1];
    Vec3 offset;
    int sortingChange = 0;
    TryGetWorldOffset(direction, offset);
    TryGetSortingChange(direction, sortingChange);
    // Offsets add up from tile to tile: up, then right from the origin gives (1.44, 1.144) with
    // order -3. A move the tables don't hold leaves sortingChange at 0.
    worldPosition += offset;
    sortingOrder += sortingChange;

    GameObject& tile = world().Instantiate(templateLand, &gameObject());
    if (i == landIntPositions.size() - 1) {
      carrotUndergroundController.With(
          [&](CarrotUndergroundController& carrot) { carrot.Move(tile, sortingOrder, true); });
    }
    if (auto* land = tile.GetComponent<LandController>()) land->Init(worldPosition, sortingOrder);
    AudioController::Instance.With([&](AudioController& audio) { audio.PlayMoveSound(direction); });
    cameraController.With([&](ICameraController& camera) { camera.MoveTo(worldPosition); });
    landObjects.push_back(engine::Ref<GameObject>(tile));
    co_await engine::WaitSeconds{paintMapDelay};
  }
  co_await engine::WaitSeconds{generatedDelay};
  OnGenerated.Raise();
}

float MapController::GetPaintMapDelay() const {
  return rules::PaintMapDelay(CurrentLevel());
}

void MapController::HideMap() {
  StartRoutine(HideMapRoutine());
}

// Skips the first and last slots, so the start and end tiles are left alone: of 6 tiles, 1 to 4
// are hidden. The cast to int keeps size - 1 from wrapping round on an empty list.
engine::Routine MapController::HideMapRoutine() {
  // The count is read anew every step: a quick player's next build shrinks the list to one
  // tile, which ends this routine at its next step.
  for (int i = 1; i < static_cast<int>(landObjects.size()) - 1; ++i) {
    if (LandController* land = LandOf(landObjects[i])) land->Show(false);
    co_await engine::WaitSeconds{hideMapDelay};
  }
}

void MapController::HideCarrotUnderground() {
  StartRoutine(HideCarrotUndergroundRoutine());
}

// Moving with isEnabled false puts the carrot back under the map object and deactivates it without
// starting its rise.
engine::Routine MapController::HideCarrotUndergroundRoutine() {
  co_await engine::WaitSeconds{hideCarrotDelay};
  carrotUndergroundController.With(
      [this](CarrotUndergroundController& carrot) { carrot.Move(gameObject(), 0, false); });
}

}  // namespace rabbit
