/*
 * Fits the walls and floor to the camera's view once at start, then scatters carrots at random
 * places and angles above it. If the camera, the floor or either wall is missing, nothing is moved
 * and no carrot is made.
 */
#include "game/rescued_carrot_controller.h"

#include <algorithm>

#include "game/game_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"

namespace rabbit {

using engine::Vec3;

void RescuedCarrotController::Start() {
  engine::Camera* camera = world().mainCamera();
  engine::GameObject* floorObject = floor.Get();
  engine::GameObject* left = leftWall.Get();
  engine::GameObject* right = rightWall.Get();
  if (!camera || !floorObject || !left || !right) return;
  const engine::ScreenInfo& screen = world().screen();
  // Only the right and top edges are measured; the left wall and the floor take their negatives,
  // which fits a camera centred on the origin.
  const float edgeX = camera->ScreenToWorldPoint({static_cast<float>(screen.width), 0, 0}).x;
  left->transform().SetPosition({-edgeX, 0, 0});
  right->transform().SetPosition({edgeX, 0, 0});
  const float topY = camera->ScreenToWorldPoint({0, static_cast<float>(screen.height), 0}).y;
  floorObject->transform().SetPosition({0, -topY, 0});

  const int count = std::min(GameController::GetBestScore(world()), kMaxCarrots);
  engine::GameObject* holder = rescuedCarrotHolder.Get();
  for (int i = 0; i < count; ++i) {
    const float x = engine::Random::Range(left->transform().position().x + 0.5f,
                                          right->transform().position().x - 0.5f);
    // The floor lies at -topY, so this adds twice topY: with topY at 5, carrots start between 10
    // and 30.
    const float y = engine::Random::Range(0.0f, 20.0f) - 2 * floorObject->transform().position().y;
    const float angle = engine::Random::Range(-360.0f, 360.0f);
    world().Instantiate(carrotTemplate, Vec3{x, y, 0}, engine::Quat::AboutZ(angle), holder);
  }
}

}  // namespace rabbit
