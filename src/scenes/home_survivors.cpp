// What the first scene brings for the whole run: the scene loader with its overlay, the
// start-up settings and the frame-rate label.
#include "game/level_loader.h"
#include "game/startup_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/audio_controller_object.h"
#include "scenes/home_scene.h"
#include "scenes/home_ui_parts.h"
#include "widgets/fps_counter.h"
#include "widgets/loading_text_script.h"

namespace rabbit {

using engine::GameObject;
using engine::World;

namespace {

// In front of every scene's interface, whichever scene came later.
constexpr int kOverlayOrder = 100;
constexpr int kFpsOrder = 200;

void BuildLevelLoader(World& world) {
  GameObject& root = world.CreateObject("LevelLoader");
  auto& screen = root.AddComponent<engine::UIElement>();
  Place(screen, kFill);
  screen.raycastTarget = false;
  screen.sortingOrder = kOverlayOrder;
  // The wipe falls from the top edge and rolls back up to it.
  engine::UIImage& overlay =
      AddImage(world, "Overlay", &root, "ui/loader_wipe", {{0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  Place(overlay, kFill);
  overlay.pivot = {0.5f, 1};
  // A press still reaches the scene under a transition, as it always has.
  overlay.raycastTarget = false;
  auto& animator = overlay.gameObject().AddComponent<engine::SpriteAnimator>(
      world.assets().Animator("level_loader"));
  engine::UIText& dots = AddText(world, "LoadingDots", &overlay.gameObject(), ".", 120,
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {240, 120}});
  dots.gameObject().AddComponent<LoadingTextScript>();
  overlay.gameObject().SetActive(false);

  root.AddComponent<LevelLoader>().animator = &animator;
}

void BuildFpsLabel(World& world) {
  GameObject& object = world.CreateObject("FPSCounter");
  auto& label = object.AddComponent<engine::UIText>();
  Place(label, {{0, 0}, {0, 0}, {6, 4}, {90, 20}});
  label.useSafeArea = true;
  label.sortingOrder = kFpsOrder;
  label.fontSize = 13;
  label.align = engine::TextAlign::Left;
  label.color = {1, 1, 1, 0.7f};
  object.AddComponent<FPSCounter>().fpsText = &label;
}

}  // namespace

void BuildSurvivors(World& world) {
  BuildLevelLoader(world);
  BuildAudioController(world);
  world.CreateObject("StartupController").AddComponent<StartupController>();
  BuildFpsLabel(world);
}

}  // namespace rabbit
