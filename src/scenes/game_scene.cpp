/*
 * Assembles the play scene in the given world: camera, water, map with its buried carrot, score
 * label, tutorial hand and game controller, with extra controls when a run is being watched.
 * BuildGameScene creates the parts first and then hands the controller the ones it needs, so the
 * order of its calls matters.
 */
#include "scenes/game_scene.h"

#include "game/game_controller.h"
#include "game/run_book.h"
#include "game/run_watch_script.h"
#include "game/ui_score.h"
#include "map/carrot_underground_controller.h"
#include "map/map_controller.h"
#include "online/display_text.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_text.h"
#include "player/background_looper.h"
#include "player/camera_controller.h"
#include "scenes/game_tuning.h"
#include "scenes/home_ui_parts.h"

namespace rabbit {

using engine::GameObject;
using engine::World;

namespace {

GameObject& BuildCamera(World& world) {
  GameObject& object = world.CreateObject("Main Camera");
  object.transform().SetPosition(tuning::kCameraOffset);
  auto& camera = object.AddComponent<engine::Camera>();
  camera.orthographicSize = tuning::kCameraHalfHeight;
  camera.backgroundColor = tuning::kColorPlay;
  auto& mover = object.AddComponent<CameraController>();
  // The start position above and this offset come from one constant, so tuning it changes both.
  mover.offset = tuning::kCameraOffset;
  return object;
}

MapController& BuildMap(World& world) {
  GameObject& object = world.CreateObject("Map");
  auto& map = object.AddComponent<MapController>();
  map.templateLand = LandTemplate();

  // A child of the map object, on the same drawing layer as the tiles: above the water, below the
  // rabbit.
  GameObject& carrotObject = world.CreateObject("CarrotUnderground", &object);
  auto& carrot = carrotObject.AddComponent<CarrotUndergroundController>();
  auto& sprite = carrotObject.AddComponent<engine::SpriteRenderer>();
  sprite.sortingLayer = tuning::kLayerLand;
  sprite.SetSprite("carrot/buried");
  carrot.sprite = &sprite;
  carrot.tweenRise =
      &carrotObject.AddComponent<engine::TweenPlayer>(world.assets().Tween("carrot_rise"));
  // Parked under the map until the first road's end tile is laid.
  carrot.Move(object, 0, false);
  map.carrotUndergroundController = &carrot;
  return map;
}

UIScore& BuildScoreLabel(World& world) {
  GameObject& object = world.CreateObject("Score");
  auto& text = object.AddComponent<engine::UIText>();
  text.useSafeArea = true;
  // Anchors and pivot share the top centre, so the offset of -28 hangs the label's top edge 28
  // reference pixels below the top of the safe area.
  text.anchorMin = {0.5f, 1};
  text.anchorMax = {0.5f, 1};
  text.pivot = {0.5f, 1};
  text.anchoredPosition = tuning::kScoreLabelOffset;
  text.sizeDelta = tuning::kScoreLabelSize;
  text.fontSize = tuning::kScoreFontSize;
  // Added but not started here, unlike the hand's swipe.
  object.AddComponent<engine::TweenPlayer>(world.assets().Tween("score_zoom"));
  auto& score = object.AddComponent<UIScore>();
  score.textScore = &text;
  return score;
}

// Two objects: the parent holds the position and is switched on and off, while the child carries
// the sprite and its swipe tween.
GameObject& BuildTutorialHand(World& world) {
  GameObject& object = world.CreateObject("TutorialHandSwipeUp");
  object.transform().SetPosition(tuning::kTutorialHandPosition);
  GameObject& hand = world.CreateObject("Hand", &object);
  auto& sprite = hand.AddComponent<engine::SpriteRenderer>();
  sprite.sortingLayer = tuning::kLayerHand;
  sprite.SetSprite("hand/swipe");
  // Enabled now, so the swipe loops whenever the hand is shown.
  hand.AddComponent<engine::TweenPlayer>(world.assets().Tween("hand_swipe")).PlayForward();
  object.SetActive(false);
  return object;
}

// A watched run says whose it is and offers the way home; the rabbit follows the record.
void BuildWatchControls(World& world, const std::string& name) {
  GameObject& object = world.CreateObject("RunWatch");
  auto& area = object.AddComponent<engine::UIElement>();
  Place(area, kFill);
  area.useSafeArea = true;
  // The area spans the whole safe area just to place its children, so as a raycast target it would
  // cover everything behind it.
  area.raycastTarget = false;
  object.AddComponent<RunWatchScript>();
  // Cut first, escaped after: the other way round, the escapes would count towards the limit of 20
  // and the cut could split one.
  engine::UIText& label =
      AddText(world, "Watching", &object,
              "Watching " + EscapeRichText(CutForDisplay(name, tuning::kWatchNameLimit)),
              tuning::kWatchFontSize,
              {kAnchorTop, kAnchorTop, tuning::kWatchLabelOffset, tuning::kWatchLabelSize});
  // Even a cut name can be too wide for the label, as wide letters take more room than the
  // character limit accounts for.
  label.overflow = engine::TextOverflow::Ellipsis;
  engine::UIButton& home =
      AddButton(world, "HomeButton", &object, "ui/button_home",
                {{0, 0}, {0.5f, 0.5f}, tuning::kHomeButtonOffset, tuning::kHomeButtonSize});
  // Looks up the script added to this object above, so it has to come after that line.
  const engine::Ref<RunWatchScript> watch(object.GetComponent<RunWatchScript>());
  home.onClick.push_back([watch] { watch.With([](RunWatchScript& w) { w.GoHome(); }); });
  // Added along with the home button, the one button this scene's builders make.
  AddEventSystem(world);
}

}  // namespace

void BuildGameScene(World& world) {
  BuildCamera(world);
  world.CreateObject("Background").AddComponent<BackgroundLooper>().spriteTemplate =
      WaterTileTemplate();
  // Created before the game controller, so the map registers before the controller subscribes.
  BuildMap(world);
  // The label and the hand are built before the controller because it is given their addresses
  // below.
  UIScore& score = BuildScoreLabel(world);
  GameObject& hand = BuildTutorialHand(world);

  auto& game = world.CreateObject("GameController").AddComponent<GameController>();
  game.uiScore = &score;
  game.colorBuild = tuning::kColorBuild;
  game.colorPlay = tuning::kColorPlay;
  // Handed over while still inactive, so the hand stays hidden until it is switched on.
  game.tutorialHandSwipeUp = &hand;
  game.playerTovrel = RabbitTemplate();

  // Without a watched run the scene gets no name label, home button or event system from here.
  if (RunBook::Shared().watched()) BuildWatchControls(world, RunBook::Shared().watchedName());
}

}  // namespace rabbit
