/*
 * Builds the world side of the home screen and runs the builders of its other parts. The beach is
 * a camera, a backdrop with spare side pieces, a bounded physics pile and a few blinking sprites.
 * Carrots are not created here: the pile's controller receives a template, a holder and the three
 * bounds, and BuildRescuedCarrot runs when the template is used. Objects refer to one another by
 * plain pointers set during the build.
 */
#include "scenes/home_scene.h"

#include <vector>

#include "game/backdrop_sides.h"
#include "game/rescued_carrot_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_shape.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/home_dialogs.h"
#include "scenes/home_tuning.h"
#include "scenes/home_ui_parts.h"
#include "widgets/random_blink_script.h"

namespace rabbit {

using engine::GameObject;
using engine::World;

namespace {

// Returns the renderer so that a caller can go on to set its order within the layer, as the
// backdrop's side pieces do.
engine::SpriteRenderer& AddSprite(GameObject& object, const char* sprite, int layer) {
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.sortingLayer = layer;
  renderer.SetSprite(sprite);
  return renderer;
}

// A solid, unmoving box: the walls and the floor of the pile.
GameObject& BuildBound(World& world, const char* name, GameObject& parent, engine::Vec2 size,
                       engine::Vec2 center) {
  // The box lies off the object's own origin by `center`, so moving the object carries the box
  // along at that offset.
  GameObject& object = world.CreateObject(name, &parent);
  object.AddComponent<engine::PhysicsBody>(engine::BodyType::Static);
  object.AddComponent<engine::PhysicsShape>().SetBox(size, center);
  return object;
}

GameObject& BuildRescuedCarrot(World& world) {
  GameObject& carrot = world.CreateObject("RescuedCarrot");
  AddSprite(carrot, "home/carrot", home::kLayerCarrots);
  auto& body = carrot.AddComponent<engine::PhysicsBody>(engine::BodyType::Dynamic);
  // Spin is damped at 6 against 1 for travel, so a carrot stops turning sooner than it stops
  // drifting.
  body.linearDamping = home::kCarrotLinearDamping;
  body.angularDamping = home::kCarrotAngularDamping;
  auto& shape = carrot.AddComponent<engine::PhysicsShape>();
  shape.SetPolygon({home::kCarrotOutline.begin(), home::kCarrotOutline.end()});
  shape.desc.friction = home::kCarrotFriction;
  return carrot;
}

// A sprite whose animation starts at a random moment. The animation moves the sprite's own
// object, so its place and size are held by a parent.
void AddBlinking(World& world, const char* name, const char* sprite, const char* animation,
                 int layer, engine::Vec3 position, float scale) {
  GameObject& holder = world.CreateObject(name);
  holder.transform().SetPosition(position);
  holder.transform().SetLocalScale({scale, scale, 1});
  GameObject& object = world.CreateObject("Sprite", &holder);
  AddSprite(object, sprite, layer);
  object.AddComponent<engine::SpriteAnimator>(world.assets().Animator(animation)).SetEnabled(false);
  object.AddComponent<RandomBlinkScript>();
}

}  // namespace

// Pairs the name with the builder without calling it, so asking for the template adds nothing to
// the world.
engine::ObjectTemplate RescuedCarrotTemplate() {
  return {"RescuedCarrot", BuildRescuedCarrot};
}

void BuildHomeBeach(World& world) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  // Half the height in view: with the camera at y 0 the screen runs from -4.22 to 4.22, which puts
  // the rabbit's origin, at -3.55, 0.67 above the bottom edge.
  camera.orthographicSize = home::kCameraHalfHeight;
  camera.backgroundColor = home::kSkyColor;

  GameObject& backdrop = world.CreateObject("Backdrop");
  AddSprite(backdrop, "home/backdrop", home::kLayerBackdrop);
  auto& sides = backdrop.AddComponent<BackdropSides>();
  sides.view = &camera;
  sides.pieceWidth = home::kBackdropWidth;
  // Three rings put pieces at 3.9, 7.8 and 11.7 units on both sides. With the middle one that
  // makes seven widths, 27.3 units, or about 3.2 times the 8.44 in view from top to bottom.
  for (int ring = 1; ring <= home::kBackdropSideRings; ++ring) {
    for (const float side : {-1.0f, 1.0f}) {
      GameObject& piece = world.CreateObject("BackdropSide", &backdrop);
      piece.transform().SetPosition({side * home::kBackdropWidth * static_cast<float>(ring), 0, 0});
      // A little wider than its place and drawn over the piece inside it: each seam's soft
      // edge is covered by the same colours, never left over the camera's.
      AddSprite(piece, "home/backdrop_side", home::kLayerBackdrop).sortingOrder = ring;
      // Pieces start hidden and join the list from the inside out, left before right: -3.9, 3.9,
      // -7.8 and so on.
      piece.SetActive(false);
      sides.pieces.push_back(&piece);
    }
  }

  // The walls and floor stand where the screen's edges are; the pile places them at its start.
  GameObject& pile = world.CreateObject("RescuedCarrots");
  // The floor's box is 2 high and centred at 0.2, so its top lies exactly at kBeachHeight, 1.2.
  // The walls' boxes are 1 wide and centred half a unit outward, so each inner face is at its
  // object's own x and a wall can be placed straight on a screen edge.
  GameObject& floor = BuildBound(world, "Floor", pile, {12, 2}, {0, home::kBeachHeight - 1});
  GameObject& leftWall = BuildBound(world, "LeftWall", pile, {1, 60}, {-0.5f, 26});
  GameObject& rightWall = BuildBound(world, "RightWall", pile, {1, 60}, {0.5f, 26});
  GameObject& holder = world.CreateObject("RescuedCarrotHolder", &pile);
  auto& controller = pile.AddComponent<RescuedCarrotController>();
  controller.floor = &floor;
  controller.leftWall = &leftWall;
  controller.rightWall = &rightWall;
  controller.rescuedCarrotHolder = &holder;
  controller.carrotTemplate = RescuedCarrotTemplate();

  AddBlinking(world, "HomeRabbit", "home/rabbit_idle", "home_rabbit", home::kLayerRabbit,
              home::kRabbitPosition, home::kRabbitScale);
  for (const engine::Vec3& at : home::kSparklePositions) {
    AddBlinking(world, "Sparkle", "home/sparkle", "home_sparkle", home::kLayerSparkles, at, 1);
  }
}

// The order matters for the boards: they bind the leaderboard and name buttons only if the scene
// has them by then, so they follow the interface.
void BuildHomeScene(World& world) {
  BuildSurvivors(world);
  BuildHomeBeach(world);
  BuildHomeInterface(world);
  BuildHomeBoards(world);
  AddEventSystem(world);
}

}  // namespace rabbit
