// Where a press lands on the real home screen while a dialog or the board is open, against a
// loopback service: what is drawn on top under the finger takes it. A dialog's ribbon, title or
// card, and the dimmed screen around it, press nothing beneath; the dialog's own buttons, the
// name field, the board's tabs and its rows (on their name, flag or anywhere else) take their
// presses; and only a finger or a wheel that reaches the board's list scrolls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/leaderboard_script.h"
#include "online/leaderboard_scroll_script.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_input_field.h"
#include "scenes/scene_table.h"
#include "support/loopback_client_world.h"

namespace {

using engine::GameObject;
using engine::TouchPhase;
using engine::Vec2;
using testing_support::LoopbackClientWorld;
using testing_support::LoopbackHttpsServer;

constexpr const char* kNameDialog = "DialogPlayerName";
constexpr const char* kInfoDialog = "DialogInfo";
constexpr const char* kBoard = "LeaderboardPanel";

// The first shown object at `path` ("Card/Title") under `root`; null if none.
GameObject* Under(GameObject& root, const std::string& path) {
  GameObject* at = &root;
  std::size_t from = 0;
  while (at && from <= path.size()) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    GameObject* found = nullptr;
    for (engine::Transform* child : at->transform().children()) {
      GameObject& object = child->gameObject();
      if (!found && object.activeSelf() && object.name() == name) found = &object;
    }
    at = found;
    from = slash + 1;
  }
  return at;
}

Vec2 Middle(const GameObject& object) {
  const engine::Rect rect = object.GetComponent<engine::UIElement>()->screenRect();
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

bool Holds(const GameObject& object, Vec2 point) {
  const engine::Rect rect = object.GetComponent<engine::UIElement>()->screenRect();
  return point.x >= rect.xMin() && point.x < rect.xMax() && point.y >= rect.yMin() &&
         point.y < rect.yMax();
}

class DialogTouchesTest : public ::testing::Test {
 protected:
  DialogTouchesTest() {
    online.game.preferences->SetString("name", "Watcher");  // no name check opens a dialog
    server.Answer("/country", {200, R"({"country": "GB"})"});
    std::string board = "{";
    for (int i = 0; i < 14; ++i) {
      board += std::string(i ? "," : "") + "\"player-" + std::to_string(i) +
               R"(": {"name": "Player )" + std::to_string(i) + R"(", "region": "gb", "score": )" +
               std::to_string(40 - i) + "}";
    }
    server.Answer("/leaderboard", {200, board + "}"});
    rabbit::OpenGameScenes(online.game.world, [this](engine::World&) {
      if (!clientAdded_) online.AddClient(server.baseUrl(), server.baseUrl() + "/country");
      clientAdded_ = true;
    });
    EXPECT_TRUE(online.StepUntil([&] { return world().Find("LeaderboardButton") != nullptr; }));
    online.game.StepSeconds(1.5);  // the loader's overlay has opened
    // The board's rows come in once and stay: each case shows and hides the panel.
    Open({kBoard});
    EXPECT_TRUE(online.StepUntil([&] {
      return Root(kBoard).GetComponentInChildren<rabbit::LeaderboardScrollScript>() &&
             world().FindComponent<rabbit::LeaderboardScript>()->country == "gb" &&
             Under(Root(kBoard), "Card/GlobalBoard/Viewport/Content/LeaderboardEntry/Name");
    }));
    CloseAll();
  }

  engine::World& world() { return online.game.world; }
  GameObject& Root(const char* name) { return *world().Find(name); }
  // "Root/Child/..." from an object found by name.
  GameObject* Find(const std::string& path) {
    const std::size_t slash = path.find('/');
    GameObject* root = world().Find(path.substr(0, slash));
    return root && slash != std::string::npos ? Under(*root, path.substr(slash + 1)) : root;
  }

  // Shows the dialogs in order, each over the last, and lets them pop up.
  void Open(const std::vector<const char*>& roots) {
    for (const char* root : roots) {
      Root(root).SetActive(true);
      online.game.Step();
    }
    online.game.StepSeconds(0.6);
  }
  void CloseAll() {
    for (const char* root : {kNameDialog, kInfoDialog, kBoard}) Root(root).SetActive(false);
    online.game.Step();
  }

  // A finger goes down at `at` and is cancelled: the names of what it pressed (a button held
  // down, the name field taking the keyboard), and nothing is clicked.
  std::vector<std::string> PressedBy(Vec2 at) {
    std::vector<engine::UIInputField*> fields;
    Root(kNameDialog).GetComponentsInChildren(fields);
    // The name field takes the keyboard as its dialog opens: each press starts with it let go.
    for (engine::UIInputField* field : fields) field->OnDeselect();
    const std::uint64_t frame = online.game.nextFrame();
    online.game.input.Touch(frame, {4, TouchPhase::Began, at});
    online.game.Step();
    std::vector<std::string> pressed;
    std::vector<engine::UIButton*> buttons;
    for (const char* root : {"HomeButtons", kNameDialog, kInfoDialog, kBoard}) {
      Root(root).GetComponentsInChildren(buttons);
    }
    for (const engine::UIButton* button : buttons) {
      if (button->isPressed()) pressed.push_back(button->gameObject().name());
    }
    for (const engine::UIInputField* field : fields) {
      if (field->isFocused()) pressed.push_back(field->gameObject().name());
    }
    online.game.input.Touch(frame + 1, {4, TouchPhase::Canceled, at});
    online.game.Step();
    return pressed;
  }

  LoopbackClientWorld online;
  LoopbackHttpsServer server;
  bool clientAdded_ = false;
};

using Names = std::vector<std::string>;

TEST_F(DialogTouchesTest, WhatIsOnTopUnderTheFingerTakesThePress) {
  struct Case {
    std::vector<const char*> open;  // back to front
    std::string at;                 // the finger is on the middle of this...
    std::string within;             // ...which lies in this, when given
    Names pressed;
  };
  const std::string name = kNameDialog, info = kInfoDialog, board = kBoard;
  const std::string row = board + "/Card/GlobalBoard/Viewport/Content/LeaderboardEntry";
  const std::vector<Case> cases = {
      // The name dialog: its ribbon lies over the sound, board and name buttons.
      {{kNameDialog}, name + "/Card/Title", "LeaderboardButton", {}},
      {{kNameDialog}, "SoundButton", name + "/Card", {}},
      {{kNameDialog}, "NameButton", name + "/Card", {}},
      {{kNameDialog}, name + "/Card/DescriptionPill/Description", "", {}},
      {{kNameDialog}, name + "/Card/NameField", "", {"NameField"}},
      {{kNameDialog}, name + "/Card/OkButton", "", {"OkButton"}},
      {{kNameDialog}, "PlayButton", "", {}},  // on the dimmed screen around the card
      // The information dialog: the same card, and a name field that is not for typing.
      {{kInfoDialog}, info + "/Card/Title", "LeaderboardButton", {}},
      {{kInfoDialog}, info + "/Card/NameField", "", {}},
      {{kInfoDialog}, info + "/Card/OkButton", "", {"OkButton"}},
      {{kInfoDialog}, "PlayButton", "", {}},
      // The board: its frame and title press nothing; rows, tabs and buttons take their own.
      {{kBoard}, board + "/Card/CardTop/Title", "", {}},
      {{kBoard}, board + "/Card/CardBottom", "", {}},
      {{kBoard}, row, "", {"LeaderboardEntry"}},
      {{kBoard}, row + "/Name", "", {"LeaderboardEntry"}},
      {{kBoard}, row + "/Flag", "", {"LeaderboardEntry"}},
      {{kBoard}, "LeaderboardButton", board + "/Card/GlobalBoard/Viewport", {"LeaderboardEntry"}},
      {{kBoard}, board + "/Card/GlobalTab/Caption", "", {"GlobalTab"}},
      {{kBoard}, board + "/Card/CountryTab/Flag", "", {"CountryTab"}},
      {{kBoard}, board + "/Card/CardBottom/RefreshButton", "", {"RefreshButton"}},
      {{kBoard}, board + "/Card/CardBottom/CloseButton", "", {"CloseButton"}},
      // The name dialog over the board, whose rows lie beneath it as well.
      {{kBoard, kNameDialog}, name + "/Card/Title", "LeaderboardButton", {}},
      {{kBoard, kNameDialog}, "LeaderboardButton", board + "/Card/GlobalBoard/Viewport", {}},
      {{kBoard, kNameDialog}, name + "/Card/OkButton", "", {"OkButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at + " with " + c.open.back() + " open");
    Open(c.open);
    const GameObject* at = Find(c.at);
    ASSERT_NE(at, nullptr);
    const Vec2 point = Middle(*at);
    if (!c.within.empty()) {
      const GameObject* within = Find(c.within);
      ASSERT_NE(within, nullptr);
      ASSERT_TRUE(Holds(*within, point)) << "the case's finger is not where it says";
    }
    EXPECT_EQ(PressedBy(point), c.pressed);
    CloseAll();
  }
  // With every dialog gone, the buttons beneath answer again.
  EXPECT_EQ(PressedBy(Middle(*Find("LeaderboardButton"))), Names{"LeaderboardButton"});
}

TEST_F(DialogTouchesTest, OnlyAFingerOrAWheelThatReachesTheBoardsListScrollsIt) {
  auto& list = *Root(kBoard).GetComponentInChildren<rabbit::LeaderboardScrollScript>(true);
  struct Case {
    std::vector<const char*> open;
    std::string at;  // where the finger goes down or the wheel turns
    bool scrolls;
  };
  const std::string row =
      std::string(kBoard) + "/Card/GlobalBoard/Viewport/Content/LeaderboardEntry";
  const std::vector<Case> cases = {
      {{kBoard}, row + "/Name", true},
      {{kBoard}, std::string(kBoard) + "/Card/CardTop/Title", false},
      // The name dialog's card lies over the list.
      {{kBoard, kNameDialog}, std::string(kNameDialog) + "/Card/DescriptionPill", false},
  };
  for (const Case& c : cases) {
    for (const bool wheel : {false, true}) {
      SCOPED_TRACE(c.at + (wheel ? ": a wheel" : ": a drag"));
      Open(c.open);
      list.SetScrollOffset(0);
      const Vec2 at = Middle(*Find(c.at));
      const std::uint64_t frame = online.game.nextFrame();
      if (wheel) {
        online.game.input.Scroll(frame, {at, {0, -2}});
        online.game.Step();
      } else {
        online.game.input.Touch(frame, {4, TouchPhase::Began, at});
        for (int step = 1; step <= 6; ++step) {
          online.game.input.Touch(frame + static_cast<std::uint64_t>(step),
                                  {4, TouchPhase::Moved, {at.x, at.y + 10.0f * step}});
        }
        online.game.input.Touch(frame + 7, {4, TouchPhase::Ended, {at.x, at.y + 60}});
        online.game.Step(8);
      }
      EXPECT_EQ(list.scrollOffset() > 0, c.scrolls) << list.scrollOffset();
      CloseAll();
    }
  }
}

}  // namespace
