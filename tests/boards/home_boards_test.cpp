// The real home screen against a loopback service: with no name stored it asks for one, the
// typed name is stored, and the board then shows the player's row in green with its flag.
#include <gtest/gtest.h>

#include <string>

#include "online/flag_images.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "online/ui_dialog_player_name_script.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_scene.h"
#include "scenes/scene_table.h"
#include "support/loopback_client_world.h"

namespace {

using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;

// Plays a new player's first visit to the home screen by touch and typing alone, against a local
// server that answers for the country and the board. The constructor sets up the answers, the
// scene and a text hook, and loads the scene last. Taps and typed text then go in as frame input,
// and the test reads the outcome from the widgets and the stored preferences. Input only counts
// once the game is stepped, so each helper also steps the frames it needs.
class HomeBoardsTest : public ::testing::Test {
 protected:
  HomeBoardsTest() {
    rabbit::AddFlagSprites(online.game.world.spriteCatalog(), RR_FLAGS_DIR);
    server.Answer("/country", {200, R"({"country": "GB"})"});
    server.Answer("/leaderboard", {200, "{}"});
    // The client is added after the screen is built, and clientAdded_ keeps a second load of the
    // scene from adding another.
    online.game.world.RegisterScene(rabbit::kHomeSceneName, [this](engine::World& world) {
      rabbit::BuildHomeScene(world);
      if (!clientAdded_) online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
      clientAdded_ = true;
    });
    // Typed text joins the input from inside the frame and is cleared at once, so one Type() call
    // reaches one frame only.
    online.game.afterInput = [this](engine::Input& input) {
      input.AddText(typing_);
      typing_.clear();
    };
    online.game.world.LoadScene(rabbit::kHomeSceneName);
  }

  // A finger down and up again on the middle of the control.
  void Tap(const engine::Component& control) {
    // The point comes from the laid-out rectangle: x 100 and width 50 give 125.
    const engine::Rect rect = control.gameObject().GetComponent<engine::UIElement>()->screenRect();
    const engine::Vec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
    // Began and Ended fall on consecutive frames, and both must be stepped before a caller looks
    // at the result.
    const std::uint64_t frame = online.game.nextFrame();
    online.game.input.Touch(frame, {1, engine::TouchPhase::Began, middle});
    online.game.input.Touch(frame + 1, {1, engine::TouchPhase::Ended, middle});
    online.game.Step(2);
  }
  void Type(const std::string& text) {
    typing_ = text;
    online.game.Step();
  }

  LoopbackClientWorld online;
  LoopbackHttpsServer server;
  bool clientAdded_ = false;
  std::string typing_;
};

TEST_F(HomeBoardsTest, ANewPlayerNamesThemselvesAndFindsTheirRowInGreen) {
  engine::World& world = online.game.world;
  rabbit::UIDialogPlayerNameScript* dialog = nullptr;
  // The dialog is looked up again on each step, because it has to exist and also be active before
  // the pointer is used.
  ASSERT_TRUE(online.StepUntil([&] {
    dialog = world.FindComponent<rabbit::UIDialogPlayerNameScript>();
    return dialog && dialog->isActiveAndEnabled();
  }));
  online.game.StepSeconds(0.5);  // the dialog has popped up
  engine::UIInputField& field = *dialog->textPlayerName.Get();
  EXPECT_TRUE(field.isFocused());

  // A rejected name first: the prompt turns into the yellow retry line.
  Type("Grass");
  // "Grass" is refused because the filter finds "ass" inside it.
  Tap(*dialog->buttonOk.Get());
  EXPECT_EQ(dialog->textDescription.Get()->text(), "<color=yellow>Please try again</color>");
  EXPECT_TRUE(dialog->isActiveAndEnabled());

  // Erase it character by character, then type a name with a two-byte letter and erase that.
  Tap(field);
  // The refused text stays in the field, so its five letters take five presses, each given a frame
  // of its own.
  for (int i = 0; i < 5; ++i) {
    online.game.input.Key(online.game.nextFrame(), engine::Key::Backspace);
    online.game.Step();
  }
  EXPECT_EQ(field.text(), "");
  // The last letter is é, the bytes C3 A9 in UTF-8. One Backspace must remove both, or half a
  // character would be left in the name.
  Type("Sunny Hopper\xC3\xA9");
  online.game.input.Key(online.game.nextFrame(), engine::Key::Backspace);
  online.game.Step();
  EXPECT_EQ(field.text(), "Sunny Hopper");
  Tap(*dialog->buttonOk.Get());
  // The dialog goes away over a short animation, so it is still active right after the tap.
  online.game.StepSeconds(0.6);
  EXPECT_FALSE(dialog->gameObject().activeInHierarchy());
  EXPECT_EQ(online.game.preferences->GetString("name"), "Sunny Hopper");

  const std::string me = online.device.UniqueIdentifier();
  // The player's row is keyed by the device identifier, not the name. This answer must be in place
  // before the button opens the board. Its score of 9 is below Ann's 40, which puts the player
  // second.
  server.Answer("/leaderboard",
                {200, R"({"other": {"name": "Ann", "region": "de", "score": 40},
                                          ")" +
                          me + R"(": {"name": "Sunny Hopper", "region": "GB", "score": 9}})"});
  Tap(*world.Find("LeaderboardButton")->GetComponent<engine::UIButton>());
  auto* board = world.FindComponent<rabbit::LeaderboardScript>();
  ASSERT_NE(board, nullptr);
  // Collects the rows afresh on each call, so no row pointer is kept while the list is being
  // filled.
  const auto rows = [&] {
    std::vector<rabbit::LeaderboardEntryScript*> found;
    board->contentGlobal.Get()->GetComponentsInChildren(found, true);
    return found;
  };
  ASSERT_TRUE(online.StepUntil([&] { return rows().size() == 2; }));
  online.game.Step();
  rabbit::LeaderboardEntryScript& mine = *rows()[1];
  EXPECT_EQ(mine.textName.Get()->text(), "<color=#A8FFA7>2. Sunny Hopper (You)</color>");
  EXPECT_EQ(mine.textScore.Get()->text(), "<color=#A8FFA7>9</color>");
  EXPECT_EQ(mine.imageFlag.Get()->sprite(), "Flags/GB");
  EXPECT_TRUE(mine.imageFlag.Get()->isActiveAndEnabled());
  // Another player's row has neither the colour tag nor "(You)".
  EXPECT_EQ(rows()[0]->textName.Get()->text(), "1. Ann");
}

}  // namespace
