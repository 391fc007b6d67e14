// The templates the "Game" scene clones: the land tile, the rabbit and the water tile.
#include "map/land_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween_player.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "scenes/game_tuning.h"

namespace rabbit {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::World;

namespace {

// The layer decides first and the order settles what overlaps within it. On the rabbit's layer the
// puff has -1, the rabbit 0 and the splash 1, so the puff is drawn behind the rabbit and the
// splash in front.
SpriteRenderer& AddSprite(GameObject& object, const char* sprite, int layer, int order = 0) {
  auto& renderer = object.AddComponent<SpriteRenderer>();
  renderer.sortingLayer = layer;
  renderer.sortingOrder = order;
  renderer.SetSprite(sprite);
  return renderer;
}

engine::SpriteAnimator& AddAnimator(GameObject& object, const char* file) {
  return object.AddComponent<engine::SpriteAnimator>(object.world().assets().Animator(file));
}

engine::TweenPlayer& AddTween(GameObject& object, const char* file) {
  return object.AddComponent<engine::TweenPlayer>(object.world().assets().Tween(file));
}

// The controller and the mask sit on the root, while both tweens act on the Visual child that
// carries the pictures. The mask therefore stays still as the pictures move past it, which is what
// makes the tile seem to come out of the water. Adding a picture directly to the root would leave
// it out of that movement.
GameObject& BuildLand(World& world) {
  GameObject& root = world.CreateObject("Land");
  auto& land = root.AddComponent<LandController>();
  auto& mask = root.AddComponent<engine::SpriteMask>();
  // The mask's lower edge, y -0.98, is the same height as kWaterSplashOffset, so the two values
  // have to change together if the waterline moves.
  mask.localRect = tuning::kLandMask;
  mask.sortingLayer = tuning::kLayerLand;

  // The pictures rise and sink together on one child, under the tile's waterline mask.
  GameObject& visual = world.CreateObject("Visual", &root);
  land.tweenRise = &AddTween(visual, "land_rise");
  land.tweenHide = &AddTween(visual, "land_hide");
  land.spriteLand =
      &AddSprite(world.CreateObject("Ground", &visual), "land/tile", tuning::kLayerLand);
  land.spriteWaterSplash =
      &AddSprite(world.CreateObject("WaterSplash", &visual), "land/splash", tuning::kLayerLand);
  GameObject& decoration = world.CreateObject("Decoration", &visual);
  decoration.transform().SetLocalPosition(tuning::kDecorationOffset);
  // The last entry of the list is only the starting picture; the controller gets the whole list
  // below. Order 1 keeps it in front of the ground, which has order 0 on the same layer.
  land.spriteDecoration =
      &AddSprite(decoration, tuning::kLandDecorations.back(), tuning::kLayerLand, 1);
  land.spriteMask = &mask;
  land.landDecorations.assign(tuning::kLandDecorations.begin(), tuning::kLandDecorations.end());
  return root;
}

// Three children each carry a sprite and an animator: the rabbit's picture, the puff and the
// splash. The two effects are handed to the controller by pointer, and its outcome routines set
// them off with the "PlayMe" trigger.
GameObject& BuildRabbit(World& world) {
  GameObject& root = world.CreateObject("Rabbit");
  auto& player = root.AddComponent<PlayerController>();

  // The rabbit's own animator comes first: the rabbit finds it as the first in its hierarchy.
  GameObject& visual = world.CreateObject("Visual", &root);
  AddSprite(visual, "rabbit/idle_down_0", tuning::kLayerRabbit, 0);
  AddAnimator(visual, "rabbit");

  GameObject& puff = world.CreateObject("FxImpactPuff", &root);
  AddSprite(puff, "", tuning::kLayerRabbit, -1);
  player.fxImpactPuff = &AddAnimator(puff, "fx_puff");

  GameObject& splash = world.CreateObject("FxFallIntoWater", &root);
  // Being a child, the splash follows the rabbit, so it appears at whichever tile the rabbit falls
  // from.
  splash.transform().SetLocalPosition(tuning::kWaterSplashOffset);
  AddSprite(splash, "", tuning::kLayerRabbit, 1);
  player.fxFallIntoWater = &AddAnimator(splash, "fx_splash");
  return root;
}

GameObject& BuildWaterTile(World& world) {
  GameObject& tile = world.CreateObject("WaterTile");
  SpriteRenderer& sprite = AddSprite(tile, "water/tile", tuning::kLayerWater);
  // Only the alpha is changed, so the picture keeps its own colours.
  sprite.color.a = tuning::kWaterOpacity;
  return tile;
}

}  // namespace

// Pairs a name with a builder function. No object is made here; that happens when the template is
// used with a world.
engine::ObjectTemplate LandTemplate() {
  return {"Land", BuildLand};
}
engine::ObjectTemplate RabbitTemplate() {
  return {"Rabbit", BuildRabbit};
}
engine::ObjectTemplate WaterTileTemplate() {
  return {"WaterTile", BuildWaterTile};
}

}  // namespace rabbit
