// Board rows where pictures arrive a while after they are asked for (a phone's page): each row's
// flag is asked for as the answer arrives, and the row shows whole once its flag is in hand or
// is known not to come, never with a blank where the flag pops in later.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/flag_images.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "platform/core/game_object.h"
#include "platform/render/picture_loads.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/leaderboard_panel.h"
#include "support/test_world.h"

namespace {

using engine::PictureState;

// Pictures in the state a test sets; each one asked for is noted.
class SlowPictures : public engine::PictureLoads {
 public:
  PictureState Request(const std::string& file) override {
    asked.push_back(file);
    const auto found = states.find(file);
    return found == states.end() ? PictureState::Loading : found->second;
  }
  std::map<std::string, PictureState> states;
  std::vector<std::string> asked;
};

class BoardFlagsTest : public ::testing::Test {
 protected:
  BoardFlagsTest() {
    rabbit::AddFlagSprites(tw.world.spriteCatalog(), RR_FLAGS_DIR);
    tw.world.SetPictureLoads(&pictures);
    screen = &rabbit::BuildLeaderboardPanel(tw.world);
    screen->gameObject().SetActive(true);
    tw.Step();
  }
  std::string FlagFile(const char* code) {
    return tw.world.spriteCatalog().Find(std::string("Flags/") + code)->file;
  }
  // Each row of the global list by its name: whether it shows, its text, flag and mark with it.
  std::map<std::string, bool> Shown() const {
    std::map<std::string, bool> shown;
    for (const engine::Transform* child : screen->contentGlobal.Get()->transform().children()) {
      if (child->gameObject().IsDestroyed()) continue;
      const auto* row = child->gameObject().GetComponent<rabbit::LeaderboardEntryScript>();
      const bool background = child->gameObject().GetComponent<engine::UIImage>()->enabled();
      const bool name = row->textName.Get()->gameObject().activeSelf();
      const bool score = row->textScore.Get()->gameObject().activeSelf();
      const bool flag = row->imageFlag.Get()->gameObject().activeSelf();
      // No play mark floats over a row that is held back.
      const bool mark = row->imageWatch.Get()->gameObject().activeSelf();
      EXPECT_TRUE(background == name && name == score && score == flag && flag == mark)
          << row->textName.Get()->text();
      shown[row->textName.Get()->text()] = name;
    }
    return shown;
  }

  testing_support::TestWorld tw;
  SlowPictures pictures;
  rabbit::LeaderboardScript* screen = nullptr;
};

TEST_F(BoardFlagsTest, EachRowShowsOnceItsFlagIsInHandOrKnownNotToCome) {
  pictures.states[FlagFile("fr")] = PictureState::Ready;
  screen->PopulateLeaderboard("global", nlohmann::ordered_json::parse(R"({
      "a": {"name": "Ann", "region": "de", "score": 9},
      "b": {"name": "Bo", "region": "fr", "score": 8},
      "c": {"name": "Cy", "region": "nl", "score": 7},
      "d": {"name": "Di", "region": "?!", "score": 6}})"));
  // Every flag was asked for with the answer, before any row was drawn.
  for (const char* code : {"de", "fr", "nl"}) {
    EXPECT_NE(std::find(pictures.asked.begin(), pictures.asked.end(), FlagFile(code)),
              pictures.asked.end())
        << code;
  }
  tw.Step();
  // In hand, or no flag at all: shown at once. On their way: held back.
  EXPECT_EQ(Shown(), (std::map<std::string, bool>{
                         {"1. Ann", false}, {"2. Bo", true}, {"3. Cy", false}, {"4. Di", true}}));

  pictures.states[FlagFile("de")] = PictureState::Ready;
  pictures.states[FlagFile("nl")] = PictureState::Missing;
  tw.Step();
  EXPECT_EQ(Shown(), (std::map<std::string, bool>{
                         {"1. Ann", true}, {"2. Bo", true}, {"3. Cy", true}, {"4. Di", true}}));
}

TEST_F(BoardFlagsTest, WhereEveryPictureIsInHandNoRowWaits) {
  tw.world.SetPictureLoads(nullptr);
  screen->PopulateLeaderboard(
      "global",
      nlohmann::ordered_json::parse(R"({"a": {"name": "Ann", "region": "de", "score": 9}})"));
  tw.Step();
  EXPECT_EQ(Shown(), (std::map<std::string, bool>{{"1. Ann", true}}));
}

}  // namespace
