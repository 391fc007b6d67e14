// Text as the desktop's painter fits it with the game's font: every caption of a story page at
// one size, the size asked for, in at most two lines, at one and at three pixels per point; and
// a board row's long name at its row's size, cut short with "…".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "backends/sdl/sdl_backend.h"
#include "online/leaderboard_script.h"
#include "platform/core/game_object.h"
#include "platform/frame/run_frame.h"
#include "platform/storage/preferences.h"
#include "platform/ui/ui_text.h"
#include "scenes/leaderboard_panel.h"
#include "scenes/scene_table.h"
#include "scenes/story_scene.h"
#include "support/headless_phone.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::sdl::TextPainter;

// The game's own world over the offscreen renderer, `scale` pixels per point.
struct GameTextWorld {
  explicit GameTextWorld(float scale) : preferences(dir.path()) {
    initialized = sdl.Init(testing_support::HeadlessPhoneOptions(scale));
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(&preferences));
  }
  // How the painter lays the label out where it stands now.
  TextPainter::Lines Fit(const engine::UIText& text) {
    const engine::UIPlacement placed = text.placement();
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Text;
    item.rect = placed.rect;
    item.runs = &text.runs();
    item.fontSize = text.fontSize * placed.scale.y;
    item.overflow = text.overflow;
    return sdl.frameRenderer()->text().LayOutLines(item, item.rect.width, item.rect.height);
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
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

}  // namespace
