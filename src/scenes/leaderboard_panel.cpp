/*
 * Builds the leaderboard panel as a tree of interface objects and connects its buttons. The two
 * board pages come first, then the strips and tabs that cover their edges, and last the script
 * that receives the row template, both row containers and the country tab's labels. Rows are not
 * made with the panel; they come from BuildEntry through the template. Button callbacks hold
 * engine::Ref handles and act through With, not through raw pointers.
 */
#include "scenes/leaderboard_panel.h"

#include "online/dialog_tween_script.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "online/leaderboard_scroll_script.h"
#include "platform/core/game_object.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_dialogs.h"
#include "scenes/home_ui_parts.h"

namespace rabbit {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

constexpr Vec2 kCardSize{350, 680};
// The well ends 128 + 464 = 592 below the card's top, just where the bottom strip begins (680 -
// 88). The top strip is 130 high and overlaps it by 2.
constexpr Vec2 kWellSize{322, 464};
constexpr float kWellTop = 128;  // from the card's top
constexpr Vec2 kRowSize{308, 44};
// From one row's top to the next: 44 of row and 4 of gap.
constexpr float kRowStep = 48;
constexpr engine::Color kRowText{1, 1, 1, 1};
constexpr engine::Color kTabText{0.36f, 0.22f, 0.12f, 1};

// Builds a row with no parent and with flag, name and score still blank. The entry script is given
// pointers to these children, so a child that is renamed or moved needs no change there.
GameObject& BuildEntry(World& world) {
  engine::UIImage& row = AddImage(world, "LeaderboardEntry", nullptr, "boards/row",
                                  {kAnchorTop, kAnchorTop, {0, 0}, kRowSize});
  GameObject& object = row.gameObject();
  auto& entry = object.AddComponent<LeaderboardEntryScript>();
  // A tap on the row watches that player's best run.
  auto& button = object.AddComponent<engine::UIButton>();
  // The script hears of a touch twice, first when the finger goes down and then when the click is
  // complete.
  const engine::Ref<LeaderboardEntryScript> tapped(entry);
  button.onPointerDown.push_back(
      [tapped] { tapped.With([](LeaderboardEntryScript& e) { e.OnPressed(); }); });
  button.onClick.push_back(
      [tapped] { tapped.With([](LeaderboardEntryScript& e) { e.OnTapped(); }); });
  entry.imageFlag =
      &AddImage(world, "Flag", &object, "", {kAnchorLeft, kAnchorLeft, {12, 0}, {32, 24}});
  engine::UIText& name =
      AddText(world, "Name", &object, "", 18, {kAnchorLeft, kAnchorLeft, {52, 0}, {176, 36}});
  name.align = engine::TextAlign::Left;
  name.color = kRowText;
  // A long name keeps the row's size and is cut short.
  name.overflow = engine::TextOverflow::Ellipsis;
  // Every row on the board stands for a run the board keeps: the mark says a tap plays it.
  engine::UIImage& mark = AddImage(world, "PlayMark", &object, "boards/play_mark",
                                   {kAnchorRight, kAnchorRight, {-8, 0}, {22, 22}});
  // Lets touches through, so a tap on the mark still reaches the row's button.
  mark.raycastTarget = false;
  entry.imageWatch = &mark;
  // The right edge is 36 in from the row's, at 272 of 308, clear of the mark, which covers 278 to
  // 300.
  engine::UIText& score =
      AddText(world, "Score", &object, "", 18, {kAnchorRight, kAnchorRight, {-36, 0}, {52, 36}});
  score.align = engine::TextAlign::Right;
  score.color = kRowText;
  entry.textName = &name;
  entry.textScore = &score;
  return object;
}

// What the panel needs from a finished board: `page` is switched by the tabs, `content` is handed
// to LeaderboardScript for the rows. It owns neither.
struct BoardPage {
  GameObject* page;
  GameObject* content;
};

// One board: its empty-list note, the window its rows scroll in, and the rows' container.
BoardPage BuildBoardPage(World& world, GameObject& card, const char* name) {
  GameObject& page = world.CreateObject(name, &card);
  auto& pageArea = page.AddComponent<engine::UIElement>();
  Place(pageArea, {kAnchorTop, kAnchorTop, {0, -kWellTop}, kWellSize});
  pageArea.raycastTarget = false;
  engine::UIText& empty = AddText(world, "NoScores", &page, "No scores here yet", 18,
                                  {kAnchorTop, kAnchorTop, {0, -40}, {300, 30}});
  empty.color = {0.75f, 0.88f, 0.95f, 1};
  // Inset by 6 at the top and bottom of the well, which leaves 452 points, or a little over nine
  // rows at a step of 48.
  engine::UIElement& window =
      world.CreateObject("Viewport", &page).AddComponent<engine::UIElement>();
  // A target, so a finger on the list's empty end drags it too and presses nothing beneath.
  Place(window, {kAnchorTop, kAnchorTop, {0, -6}, {kWellSize.x, kWellSize.y - 12}});
  GameObject& content = world.CreateObject("Content", &window.gameObject());
  auto& contentArea = content.AddComponent<engine::UIElement>();
  Place(contentArea, kFill);
  // Not a target, so a touch in the gap between two rows falls through to the window, which is
  // one.
  contentArea.raycastTarget = false;
  auto& scroll = window.gameObject().AddComponent<LeaderboardScrollScript>();
  scroll.viewport = &window;
  scroll.content = &content;
  // The step, not the 44 of the drawn row, so that the gaps count towards the list's length.
  scroll.rowHeight = kRowStep;
  // The note is a child of the page and not of the content, so it stays put when the rows scroll.
  scroll.emptyNote = &empty.gameObject();
  return {&page, &content};
}

// `x` is measured from the card's middle. At -78 and 78, tabs 150 wide cover -153 to -3 and 3 to
// 153, with 6 between them. Both are built unlit; the panel lights one once its pages exist.
engine::UIButton& BuildTab(World& world, GameObject& card, const char* name, float x,
                           const char* caption) {
  engine::UIButton& tab = AddButton(world, name, &card, "boards/tab_off",
                                    {kAnchorTop, kAnchorTop, {x, -68}, {150, 50}});
  engine::UIText& text = AddText(world, "Caption", &tab.gameObject(), caption, 20,
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {130, 36}});
  text.color = kTabText;
  return tab;
}

}  // namespace

engine::ObjectTemplate LeaderboardEntryTemplate() {
  return {"LeaderboardEntry", BuildEntry};
}

LeaderboardScript& BuildLeaderboardPanel(World& world) {
  GameObject& root = BuildDialogRoot(world, "LeaderboardPanel");
  engine::UIImage& card = AddImage(world, "Card", &root, "boards/panel_back",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCardSize});
  // The tween is on the card, not on the root that holds the dim. DialogTweenScript and
  // LeaderboardScript are both given this same player.
  auto& intro =
      card.gameObject().AddComponent<engine::TweenPlayer>(world.assets().Tween("panel_pop"));
  // Relies on BuildDialogRoot having put the script on the root, as does the close button below.
  root.GetComponent<DialogTweenScript>()->tween = &intro;

  // Built before the strips and tabs: no sorting order is set here, so the order of creation
  // decides what covers what.
  const BoardPage global = BuildBoardPage(world, card.gameObject(), "GlobalBoard");
  const BoardPage local = BuildBoardPage(world, card.gameObject(), "CountryBoard");

  // Drawn over the rows, the card's strips hide what scrolls past the well.
  engine::UIImage& top = AddImage(world, "CardTop", &card.gameObject(), "boards/panel_top",
                                  {kAnchorTop, kAnchorTop, {0, 0}, {350, 130}});
  engine::UIText& title = AddText(world, "Title", &top.gameObject(), "Leaderboard", 26,
                                  {kAnchorTop, kAnchorTop, {0, -12}, {300, 36}});
  title.color = {1, 0.98f, 0.92f, 1};
  engine::UIButton& globalTab = BuildTab(world, card.gameObject(), "GlobalTab", -78, "World");
  engine::UIButton& localTab = BuildTab(world, card.gameObject(), "CountryTab", 78, "");
  engine::UIImage& localFlag = AddImage(world, "Flag", &localTab.gameObject(), "",
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {-28, 2}, {36, 27}});
  localFlag.SetEnabled(false);
  // The caption BuildTab made becomes the country code's label. Shifted 22 right and narrowed to
  // 60, it covers -8 to 52 from the tab's middle, beside the flag at -46 to -10.
  engine::UIText& localCode = *localTab.gameObject().GetComponentInChildren<engine::UIText>(true);
  localCode.anchoredPosition = {22, 2};
  localCode.sizeDelta = {60, 36};
  // Stands in the tab until LeaderboardScript, which gets this label as `textLocal`, has something
  // to write.
  localCode.SetText("...");

  engine::UIImage& bottom = AddImage(world, "CardBottom", &card.gameObject(), "boards/panel_bottom",
                                     {kAnchorBottom, kAnchorBottom, {0, 0}, {350, 88}});
  engine::UIButton& refresh =
      AddButton(world, "RefreshButton", &bottom.gameObject(), "boards/button_refresh",
                {kAnchorTop, kAnchorTop, {-40, -14}, {56, 56}});
  engine::UIButton& close =
      AddButton(world, "CloseButton", &bottom.gameObject(), "boards/button_close",
                {kAnchorTop, kAnchorTop, {40, -14}, {56, 56}});

  // On the root, so the script is active only while the panel is shown.
  auto& script = root.AddComponent<LeaderboardScript>();
  script.textLocal = &localCode;
  script.imageLocal = &localFlag;
  script.templateLeaderboardEntry = LeaderboardEntryTemplate();
  script.contentGlobal = global.content;
  script.contentLocal = local.content;
  script.tweenIntro = &intro;

  const engine::Ref<LeaderboardScript> board(script);
  refresh.onClick.push_back([board] { board.With([](LeaderboardScript& s) { s.Refresh(); }); });
  const engine::Ref<DialogTweenScript> closer(root.GetComponent<DialogTweenScript>());
  close.onClick.push_back([closer] { closer.With([](DialogTweenScript& d) { d.Close(); }); });

  // One board shows at a time; its tab is lit.
  const engine::Ref<GameObject> pages[] = {global.page, local.page};
  // Works because AddButton puts the picture on the button's own object.
  const engine::Ref<engine::UIImage> tabs[] = {
      globalTab.gameObject().GetComponent<engine::UIImage>(),
      localTab.gameObject().GetComponent<engine::UIImage>()};
  // Copies both arrays of handles, since the tabs' callbacks run long after this function has
  // returned. For example, show(1) hides page 0 and dims its tab, then shows page 1 and lights its
  // tab.
  const auto show = [pages, tabs](int shown) {
    for (int i = 0; i < 2; ++i) {
      pages[i].With([&](GameObject& page) { page.SetActive(i == shown); });
      tabs[i].With([&](engine::UIImage& tab) {
        tab.SetSprite(i == shown ? "boards/tab_on" : "boards/tab_off");
      });
    }
  };
  globalTab.onClick.push_back([show] { show(0); });
  localTab.onClick.push_back([show] { show(1); });
  // Until this call both pages are active and both tabs unlit; the world board is the one to start
  // with.
  show(0);

  // Hidden last, when every part is in place and connected.
  root.SetActive(false);
  return script;
}

}  // namespace rabbit
