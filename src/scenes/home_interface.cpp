// The home screen's interface: the title, the play button, the small buttons and the covers of
// the six comic chapters.
#include <string>

#include "game/button_play_script.h"
#include "game/comic_unlock.h"
#include "game/toggle_sound_script.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_scene.h"
#include "scenes/home_tuning.h"
#include "scenes/home_ui_parts.h"

namespace rabbit {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

// The title is a child of the banner, so it moves with it into the safe area. Its offset of 8
// lifts the words a little above the banner's middle.
void BuildTitle(World& world) {
  engine::UIImage& banner = AddImage(world, "TitleBanner", nullptr, "ui/title_banner",
                                     {kAnchorTop, kAnchorTop, {0, -36}, {330, 110}});
  banner.useSafeArea = true;
  engine::UIText& title = AddText(world, "Title", &banner.gameObject(), "Rabbit Road", 40,
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 8}, {300, 60}});
  title.color = {1, 0.98f, 0.92f, 1};
}

void BuildButtons(World& world) {
  // A root element over the safe area holds the buttons, so they keep clear of a notch.
  GameObject& panel = world.CreateObject("HomeButtons");
  auto& area = panel.AddComponent<engine::UIElement>();
  Place(area, kFill);
  area.useSafeArea = true;
  // The panel covers the whole safe area, so as a touch target it would take taps meant for things
  // behind it. The buttons are targets of their own.
  area.raycastTarget = false;

  AddButton(world, "PlayButton", &panel, "ui/button_play",
            {kAnchorTop, {0.5f, 0.5f}, {0, -218}, {180, 80}})
      .gameObject()
      .AddComponent<ButtonPlayScript>();
  // The leaderboard and name buttons stand ready for their features.
  const char* small[] = {"ui/button_sound_on", "ui/button_leaderboard", "ui/button_name"};
  // Matched by index with the pictures above. BuildHomeBoards finds "LeaderboardButton" and
  // "NameButton" by these exact words, so a rename here must be made there too.
  const char* names[] = {"SoundButton", "LeaderboardButton", "NameButton"};
  for (int i = 0; i < 3; ++i) {
    // The offset i - 1 centres the three: x is -76, 0 and 76. With buttons 56 wide that leaves
    // gaps of 20.
    GameObject& button =
        AddButton(world, names[i], &panel, small[i],
                  {kAnchorTop, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 76, -300}, {56, 56}})
            .gameObject();
    // Only the sound button gets its behaviour here; the other two are given theirs when the
    // boards are built.
    if (i == 0) {
      auto& toggle = button.AddComponent<ToggleSoundScript>();
      toggle.spriteSoundOn = "ui/button_sound_on";
      toggle.spriteSoundOff = "ui/button_sound_off";
    }
  }
}

// Chapters count from 1, so 1 is taken off before the division: chapter 1 lands in column 0 of row
// 0. The picture's file name uses the chapter number as it is.
void BuildComicCover(World& world, GameObject& parent, int chapter) {
  const int column = (chapter - 1) % home::kComicsPerRow;
  const int row = (chapter - 1) / home::kComicsPerRow;
  // Column 1 is the middle, at x 0, with column 0 one cover and gap to the left and column 2 as
  // far to the right. This centres a row of three; another row length needs a different shift.
  const float x = (static_cast<float>(column) - 1) * (home::kComicSize.x + home::kComicGap);
  // Screen y grows upwards, so each further row is one step lower.
  const float y = home::kComicRowsTop - static_cast<float>(row) * home::kComicRowStep;
  engine::UIImage& comic =
      AddImage(world, "ComicCover", &parent, "ui/comic_cover_" + std::to_string(chapter),
               {kAnchorTop, kAnchorTop, {x, y}, home::kComicSize});
  engine::UIImage& lock =
      AddImage(world, "ComicLocked", &comic.gameObject(), "ui/comic_locked", kFill);
  // Anchored to the lock's bottom edge with its pivot at the top, so the text hangs 3 below the
  // cover.
  engine::UIText& text = AddText(world, "UnlockText", &lock.gameObject(), "", 12,
                                 {{0.5f, 0}, kAnchorTop, {0, -3}, {100, 20}});
  text.color = kInkColor;
  auto& unlock = lock.gameObject().AddComponent<ComicUnlock>();
  // Chapter 1 needs 0, chapter 2 needs 10 and chapter 6 needs 50.
  unlock.requiredScore = (chapter - 1) * 10;
  // The cover handed over is the lock picture, which also carries this script and the text, and
  // not the comic below it. Switching it off uncovers the comic and takes the text away with it.
  unlock.cover = &lock.gameObject();
  unlock.textUnlock = &text;
}

void BuildComics(World& world) {
  GameObject& shelf = world.CreateObject("ComicCovers");
  auto& area = shelf.AddComponent<engine::UIElement>();
  Place(area, kFill);
  area.useSafeArea = true;
  area.raycastTarget = false;
  // Runs up to and including kComicCount, since chapters start at 1.
  for (int chapter = 1; chapter <= home::kComicCount; ++chapter)
    BuildComicCover(world, shelf, chapter);
}

}  // namespace

void BuildHomeInterface(World& world) {
  BuildTitle(world);
  BuildButtons(world);
  BuildComics(world);
}

}  // namespace rabbit
