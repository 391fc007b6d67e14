#include "scenes/story_scene.h"

#include <algorithm>
#include <string>

#include "game/chapter_pages.h"
#include "game/delayed_function_caller.h"
#include "game/story_controller.h"
#include "platform/anim/sprite_animator.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_ui_parts.h"
#include "scenes/story_chapters.h"

namespace rabbit {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

constexpr engine::Color kPaperColor{0.98f, 0.94f, 0.84f, 1};
// A panel at full size; chapters of more panels shrink theirs to fit the page.
constexpr Vec2 kPanelSize{360, 185};
// Every caption of every page at one size, read easily on a phone, in up to two lines.
constexpr float kCaptionFontSize = 16;
constexpr float kCaptionHeight = 40;
constexpr float kPageTop = -62;       // below the chapter's title
constexpr float kPanelsHeight = 690;  // above the continue button
// The first panel appears at once, each next one a moment later.
constexpr float kFirstPanelDelay = 0.3f;
constexpr float kPanelInterval = 1.0f;
constexpr float kContinueDelay = 2.5f;
// Paper beside the page on each side, for screens up to five phones wide.
constexpr int kPageSideRings = 2;
constexpr float kPageSideOverlap = 4;  // reference pixels

void BuildPanel(World& world, GameObject& page, DelayedFunctionCaller& reveal,
                const StoryPanel& panel, Vec2 size, float top) {
  engine::UIImage& picture =
      AddImage(world, "Panel", &page, panel.sprite, {kAnchorTop, kAnchorTop, {0, top}, size});
  GameObject& shown = picture.gameObject();
  engine::UIText& caption = AddText(world, "Caption", &shown, panel.caption, kCaptionFontSize,
                                    {{0.5f, 0}, kAnchorTop, {0, -2}, {size.x, kCaptionHeight}});
  caption.color = kInkColor;
  caption.overflow = engine::TextOverflow::Wrap;
  // Enabled now, so the panel pops in when it is shown.
  shown.AddComponent<engine::TweenPlayer>(world.assets().Tween("panel_pop")).PlayForward();
  shown.SetActive(false);
  engine::Ref<GameObject> target(shown);
  reveal.functionEvent.push_back(
      [target] { target.With([](GameObject& p) { p.SetActive(true); }); });
}

GameObject& BuildChapterPage(World& world, GameObject& parent, const StoryChapter& chapter) {
  GameObject& page = world.CreateObject("ChapterPage", &parent);
  auto& area = page.AddComponent<engine::UIElement>();
  Place(area, kFill);
  area.raycastTarget = false;
  AddText(world, "ChapterTitle", &page, chapter.title, 26,
          {kAnchorTop, kAnchorTop, {0, -18}, {360, 40}})
      .color = kInkColor;

  const float count = static_cast<float>(chapter.panels.size());
  // The captions keep their height; the pictures shrink so that every panel fits the page.
  const float fit =
      std::clamp((kPanelsHeight / count - kCaptionHeight) / kPanelSize.y, 0.0f, 1.0f);
  const Vec2 size = kPanelSize * fit;
  for (std::size_t i = 0; i < chapter.panels.size(); ++i) {
    auto& reveal = page.AddComponent<DelayedFunctionCaller>();
    reveal.delayTime = kFirstPanelDelay + kPanelInterval * static_cast<float>(i);
    const float top = kPageTop - static_cast<float>(i) * (size.y + kCaptionHeight);
    BuildPanel(world, page, reveal, chapter.panels[i], size, top);
  }
  page.SetActive(false);
  return page;
}

}  // namespace

void BuildStoryScene(World& world) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0, 0, -10});
  cameraObject.AddComponent<engine::Camera>().backgroundColor = kPaperColor;

  // The page as the phone shows it, whole and in the middle; on a wider screen its paper and
  // sea go on to the sides.
  const Vec2 reference = world.canvasReference();
  engine::UIImage& page = AddImage(world, "StoryPage", nullptr, "story/page",
                                   {kAnchorCenter, kAnchorCenter, {0, 0}, reference});
  for (int ring = 1; ring <= kPageSideRings; ++ring) {
    for (const float side : {-1.0f, 1.0f}) {
      // A little wider than its place, over the piece inside it: the seams' soft edges fall on
      // paper.
      AddImage(world, "StoryPageSide", &page.gameObject(), "story/page_side",
               {kAnchorCenter,
                kAnchorCenter,
                {side * reference.x * static_cast<float>(ring), 0},
                {reference.x + kPageSideOverlap, reference.y}})
          .raycastTarget = false;
    }
  }

  GameObject& story = world.CreateObject("Story");
  auto& book = story.AddComponent<engine::UIElement>();
  Place(book, kFill);
  book.useSafeArea = true;
  book.raycastTarget = false;
  auto& animator =
      story.AddComponent<engine::SpriteAnimator>(world.assets().Animator("story_chapters"));
  auto& controller = story.AddComponent<StoryController>();
  auto& pages = story.AddComponent<ChapterPages>();
  pages.animator = &animator;
  const std::vector<StoryChapter> chapters = LoadStoryChapters(world.assets().folder());
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    GameObject& page = BuildChapterPage(world, story, chapters[i]);
    pages.pages.push_back({"Chapter_" + std::to_string(i + 1), &page});
  }

  engine::UIButton& next = AddButton(world, "ContinueButton", &story, "ui/button_continue",
                                     {{0.5f, 0}, {0.5f, 0}, {0, 14}, {160, 60}});
  engine::Ref<StoryController> skip(controller);
  next.onClick.push_back([skip] { skip.With([](StoryController& s) { s.OnSkip(); }); });
  GameObject& shownLater = next.gameObject();
  shownLater.SetActive(false);
  auto& showContinue = story.AddComponent<DelayedFunctionCaller>();
  showContinue.delayTime = kContinueDelay;
  engine::Ref<GameObject> button(shownLater);
  showContinue.functionEvent.push_back(
      [button] { button.With([](GameObject& b) { b.SetActive(true); }); });

  AddEventSystem(world);
}

}  // namespace rabbit
