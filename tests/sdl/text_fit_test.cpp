// Text as the desktop's painter fits it with the game's font: every caption of a story page at
// one size, the size asked for, in at most two lines, at one and at three pixels per point; a
// board row's long name at its row's size, cut short with "…", and on the player's own row cut
// before its "(You)", which always shows; and the information dialog's stored name, whole where
// it fits and cut with "…" where it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "backends/sdl/font_library.h"
#include "backends/sdl/sdl_backend.h"
#include "online/display_text.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "online/network_controller.h"
#include "online/ui_dialog_info_script.h"
#include "platform/core/game_object.h"
#include "platform/device/device_info.h"
#include "platform/frame/run_frame.h"
#include "platform/storage/preferences.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_dialogs.h"
#include "scenes/leaderboard_panel.h"
#include "scenes/scene_table.h"
#include "scenes/story_scene.h"
#include "support/headless_phone.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::sdl::TextPainter;

// A device that is always the same player.
class OneDevice : public engine::DeviceInfo {
 public:
  const std::string& UniqueIdentifier() override { return id_; }
  std::string Region() override { return "GB"; }
  std::string ToLower(std::string_view text) const override { return std::string(text); }
  std::string ToUpper(std::string_view text) const override { return std::string(text); }

 private:
  std::string id_ = "8d1c3f2e-4b5a-4c6d-9e7f-0a1b2c3d4e5f";
};

// The game's own world over the offscreen renderer, `scale` pixels per point.
struct GameTextWorld {
  explicit GameTextWorld(float scale) : preferences(dir.path()) {
    initialized = sdl.Init(testing_support::HeadlessPhoneOptions(scale));
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(&preferences));
    world.SetDeviceInfo(&device);
  }
  ~GameTextWorld() { world.SetDeviceInfo(nullptr); }
  // How the painter lays the label out where it stands now, from what this frame hands it.
  TextPainter::Lines Fit(const engine::UIText& text) {
    std::vector<engine::UIDrawItem> items;
    engine::BuildUIDrawList(world, items);
    for (const engine::UIDrawItem& item : items) {
      if (item.runs != &text.runs()) continue;
      return sdl.frameRenderer()->text().LayOutLines(item, item.rect.width, item.rect.height);
    }
    ADD_FAILURE() << "'" << text.text() << "' is not drawn";
    return {};
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  OneDevice device;
  engine::Preferences preferences;
  engine::World world;
  engine::sdl::SdlBackend sdl;
  bool initialized = false;
};

std::string Joined(const std::vector<engine::TextRun>& line) {
  std::string text;
  for (const auto& run : line) text += run.text;
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The game's font at one size, to measure what the painter laid out.
class GameFont {
 public:
  explicit GameFont(int pixels) : ttf_(engine::sdl::FontLibrary::Get()) {
    if (ttf_ && ttf_->Init() == 0) font_ = ttf_->OpenFont(RR_FONT_FILE, pixels);
  }
  ~GameFont() {
    if (font_) ttf_->CloseFont(font_);
    if (ttf_) ttf_->Quit();
  }
  bool open() const { return font_ != nullptr; }
  int Width(const std::string& text) const {
    int width = 0;
    ttf_->SizeUTF8(font_, text.c_str(), &width, nullptr);
    return width;
  }

 private:
  const engine::sdl::FontLibrary* ttf_;
  TTF_Font* font_ = nullptr;
};

// What a label cut with "…" before `end` shows of `whole`: all of it when it fits `width`;
// otherwise the longest start of the rest that fits with the "…" and `end`, which is whole.
void ExpectCutBefore(const std::string& shown, const std::string& whole, const std::string& end,
                     const GameFont& font, float width) {
  const std::string ellipsis = "\u2026";
  if (font.Width(whole) <= width) {
    EXPECT_EQ(shown, whole) << "it fits";
    return;
  }
  ASSERT_TRUE(EndsWith(shown, ellipsis + end)) << shown;
  EXPECT_LE(font.Width(shown), width) << shown;
  const std::string kept = shown.substr(0, shown.size() - ellipsis.size() - end.size());
  ASSERT_EQ(whole.compare(0, kept.size(), kept), 0) << shown << " starts " << whole;
  // One letter more (and the spaces before it) would not have fitted.
  std::size_t next = kept.size();
  while (next < whole.size() && whole[next] == ' ') ++next;
  do {
    ++next;
  } while (next < whole.size() && (static_cast<unsigned char>(whole[next]) & 0xC0) == 0x80);
  if (next <= whole.size() - end.size()) {
    EXPECT_GT(font.Width(whole.substr(0, next) + ellipsis + end), width) << shown << " cut short";
  }
}

TEST(SdlTextFit, EveryCaptionOfEveryStoryPageShowsAtTheOneSizeAskedFor) {
  for (float scale : {1.0f, 3.0f}) {
    for (int chapter = 1; chapter <= 6; ++chapter) {
      SCOPED_TRACE("chapter " + std::to_string(chapter) + " at " + std::to_string(scale));
      GameTextWorld game(scale);
      ASSERT_TRUE(game.initialized);
      game.preferences.SetInt("ChapterViewing", chapter);
      game.world.RegisterScene(rabbit::kStorySceneName, rabbit::BuildStoryScene);
      game.world.LoadScene(rabbit::kStorySceneName);
      for (int frame = 0; frame < 6 * 60; ++frame) engine::RunFrame(game.world, game.sdl);

      std::vector<engine::UIText*> texts;
      game.world.Find("Story")->GetComponentsInChildren(texts, false);
      int captions = 0;
      for (engine::UIText* text : texts) {
        if (text->gameObject().name() != "Caption") continue;
        ++captions;
        const TextPainter::Lines fit = game.Fit(*text);
        EXPECT_EQ(fit.size, static_cast<int>(std::lround(text->fontSize * scale)))
            << "'" << text->text() << "' was shrunk";
        EXPECT_GE(text->fontSize, 16) << "small on a phone";
        EXPECT_LE(fit.lines.size(), 2u) << text->text();
        std::string shown;
        for (const auto& line : fit.lines) shown += (shown.empty() ? "" : " ") + Joined(line);
        EXPECT_EQ(shown, text->text()) << "every word shows";
      }
      EXPECT_EQ(captions, chapter % 2 ? 3 : 4);
    }
  }
}

TEST(SdlTextFit, ALongNameOnTheBoardKeepsTheRowsSizeAndEndsInAnEllipsis) {
  for (float scale : {1.0f, 3.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    GameTextWorld game(scale);
    ASSERT_TRUE(game.initialized);
    rabbit::LeaderboardScript& board = rabbit::BuildLeaderboardPanel(game.world);
    board.gameObject().SetActive(true);
    board.PopulateLeaderboard(
        "global", nlohmann::ordered_json{
                      {"a", {{"name", "Ann"}, {"region", "gb"}, {"score", 9}}},
                      {"b", {{"name", "WWWWWWWWWWWWWWWW"}, {"region", "gb"}, {"score", 8}}},
                      {"c", {{"name", "Émile Ångström"}, {"region", "se"}, {"score", 7}}}});
    // The panel has popped up to its size.
    for (int frame = 0; frame < 60; ++frame) engine::RunFrame(game.world, game.sdl);
    std::vector<engine::UIText*> texts;
    board.contentGlobal.Get()->GetComponentsInChildren(texts, true);
    std::vector<TextPainter::Lines> names;
    for (engine::UIText* text : texts) {
      if (text->gameObject().name() == "Name") names.push_back(game.Fit(*text));
    }
    ASSERT_EQ(names.size(), 3u);
    for (const auto& name : names) {
      EXPECT_EQ(name.size, names[0].size) << "one size for every row";
      ASSERT_EQ(name.lines.size(), 1u);
    }
    EXPECT_EQ(Joined(names[0].lines[0]), "1. Ann");
    const std::string cut = Joined(names[1].lines[0]);
    EXPECT_EQ(cut.rfind("2. WWW", 0), 0u) << cut;
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026") << cut;
    EXPECT_EQ(Joined(names[2].lines[0]), "3. Émile Ångström");
  }
}

TEST(SdlTextFit, TheOwnRowCutsTheNameNeverItsMarkAtTheRowsSize) {
  // Short, just over the row, wide letters with accents and a symbol, far past the characters a
  // row shows, and none at all.
  const char* names[] = {"Ann",
                         "Sunny Hopper",
                         "Zo\u00eb & Bo: #1+ \u5154",
                         "\u00c9mile \u00c5ngstr\u00f6m",
                         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                         ""};
  for (float scale : {1.0f, 3.0f}) {
    GameTextWorld game(scale);
    ASSERT_TRUE(game.initialized);
    const int rowSize = static_cast<int>(std::lround(18 * scale));
    const GameFont font(rowSize);
    ASSERT_TRUE(font.open());
    rabbit::LeaderboardScript& board = rabbit::BuildLeaderboardPanel(game.world);
    board.gameObject().SetActive(true);
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(scale));
      board.PopulateLeaderboard(
          "global", nlohmann::ordered_json{{"a", {{"name", "Ann"}, {"region", "gb"}, {"score", 9}}},
                                           {game.device.UniqueIdentifier(),
                                            {{"name", name}, {"region", "gb"}, {"score", 8}}}});
      for (int frame = 0; frame < 60; ++frame) engine::RunFrame(game.world, game.sdl);
      std::vector<engine::UIText*> texts;
      board.contentGlobal.Get()->GetComponentsInChildren(texts, true);
      std::vector<const engine::UIText*> rows;
      for (const engine::UIText* text : texts) {
        if (text->gameObject().name() == "Name") rows.push_back(text);
      }
      ASSERT_EQ(rows.size(), 2u);
      const TextPainter::Lines other = game.Fit(*rows[0]);
      const TextPainter::Lines mine = game.Fit(*rows[1]);
      EXPECT_EQ(other.size, rowSize);
      EXPECT_EQ(mine.size, rowSize) << "the own row keeps the rows' size";
      ASSERT_EQ(mine.lines.size(), 1u);
      ASSERT_EQ(mine.lines[0].size(), 1u) << "one green run";
      const std::string whole =
          "2. " + rabbit::CutForDisplay(name, rabbit::LeaderboardEntryScript::kNameDisplayLimit) +
          " (You)";
      ExpectCutBefore(Joined(mine.lines[0]), whole, " (You)", font,
                      rows[1]->placement().rect.width);
    }
  }
}

TEST(SdlTextFit, TheInfoDialogShowsTheStoredNameWholeOrCutWithAnEllipsis) {
  // Sixteen letters, as the name dialog takes them, and longer ones that only an edited
  // preferences file holds.
  const char* names[] = {"Ann", "Sunny Hopper Bun", "Zo\u00eb & Bo: #1+ \u5154",
                         "Hopper the Seventeenth of the Meadow", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
  for (float scale : {1.0f, 3.0f}) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(scale));
      GameTextWorld game(scale);
      ASSERT_TRUE(game.initialized);
      game.preferences.SetString("name", name);
      game.world.RegisterScene("Boards", [](engine::World& world) {
        world.CreateObject("NetworkController").AddComponent<rabbit::NetworkController>();
        rabbit::BuildHomeBoards(world);
      });
      game.world.LoadScene("Boards");
      engine::RunFrame(game.world, game.sdl);
      game.world.Find("DialogInfo")->SetActive(true);
      // The dialog has popped up to its size.
      for (int frame = 0; frame < 60; ++frame) engine::RunFrame(game.world, game.sdl);
      const auto* info = game.world.FindComponent<rabbit::UIDialogInfoScript>();
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->textPlayerName.Get()->text(), name) << "the field holds the name whole";
      const auto* label =
          info->textPlayerName.Get()->gameObject().GetComponentInChildren<engine::UIText>();
      const TextPainter::Lines shown = game.Fit(*label);
      const int fieldSize = static_cast<int>(std::lround(22 * scale));
      EXPECT_EQ(shown.size, fieldSize);
      ASSERT_EQ(shown.lines.size(), 1u);
      const GameFont font(fieldSize);
      ASSERT_TRUE(font.open());
      ExpectCutBefore(Joined(shown.lines[0]), name, "", font, label->placement().rect.width);
    }
  }
}

}  // namespace
