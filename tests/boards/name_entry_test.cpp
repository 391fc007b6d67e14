// The player's name: the home screen asks for it only while none is stored, and the dialog's
// filter rejects a name holding a forbidden entry, by the device culture's lower case.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>
#include <vector>

#include "online/network_controller.h"
#include "online/ui_dialog_player_name_script.h"
#include "online/ui_home_screen.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_dialogs.h"
#include "support/loopback_client_world.h"

namespace {

using testing_support::LoopbackClientWorld;

constexpr const char* kRetry = "<color=yellow>Please try again</color>";

class NameEntryTest : public ::testing::Test {
 protected:
  // The home screen's dialogs and name check beside a started client (nothing is requested).
  void Build(const std::string& storedName = "") {
    if (!storedName.empty()) online.game.preferences->SetString("name", storedName);
    online.AddClient("https://127.0.0.1:9", "https://127.0.0.1:9/country");
    rabbit::BuildHomeBoards(online.game.world);
    online.StepUntilStarted();
    dialog = online.game.world.FindComponent<rabbit::UIDialogPlayerNameScript>();
    ASSERT_NE(dialog, nullptr);
  }
  bool DialogOpen() const { return dialog->gameObject().activeInHierarchy(); }
  // Types the name into the field and presses OK.
  void Submit(const std::string& name) {
    dialog->textPlayerName.Get()->SetText(name);
    dialog->SetPlayerNameFiltered();
  }
  std::string Stored() { return online.game.preferences->GetString("name", "<none>"); }

  LoopbackClientWorld online;
  rabbit::UIDialogPlayerNameScript* dialog = nullptr;
};

TEST_F(NameEntryTest, TheDialogOpensOnlyWhileNoNameIsStored) {
  Build();
  online.game.StepSeconds(0.9);
  EXPECT_FALSE(DialogOpen());
  online.game.StepSeconds(0.3);
  EXPECT_TRUE(DialogOpen());
  EXPECT_EQ(online.game.log.LinesStartingWith("UIHomeScreen."),
            (std::vector<std::string>{
                "UIHomeScreen.checkPlayerName() Waiting for NetworkController.Instance",
                "UIHomeScreen.checkPlayerName() playname = ''",
                "UIHomeScreen.checkPlayerName() aaaaaaaaaaaaaaaaa = "}));

  // An empty name passes and is stored; the dialog leaves by its tween played backward.
  Submit("");
  EXPECT_EQ(Stored(), "");
  online.game.StepSeconds(0.5);
  EXPECT_FALSE(DialogOpen());
}

TEST_F(NameEntryTest, AStoredNameMeansNoDialogAndTwoLines) {
  Build("Ann");
  online.game.StepSeconds(3);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(online.game.log.LinesStartingWith("UIHomeScreen."),
            (std::vector<std::string>{
                "UIHomeScreen.checkPlayerName() Waiting for NetworkController.Instance",
                "UIHomeScreen.checkPlayerName() playname = 'Ann'"}));
}

TEST_F(NameEntryTest, TheCheckWaitsForTheClientWithoutEnd) {
  rabbit::NetworkController::Instance.Reset();
  rabbit::BuildHomeBoards(online.game.world);
  online.game.StepSeconds(30);
  EXPECT_EQ(online.game.log.LinesStartingWith("UIHomeScreen."),
            (std::vector<std::string>{
                "UIHomeScreen.checkPlayerName() Waiting for NetworkController.Instance"}));
}

TEST_F(NameEntryTest, TheFilterRejectsTheFirstEntryInListOrder) {
  struct Case {
    std::string name;
    const char* entry;  // null: accepted and stored unchanged
  } cases[] = {
      {"Ann", nullptr},
      {"SHIT", "shit"},
      {"Classic Carrot", "ass"},         // inside a harmless word
      {"shitass", "ass"},                // both present: "ass" comes first in the list
      {"bunny fucker", "bunny fucker"},  // the phrase with its single space
      {"bunnyfucker", "fuck"},           // without the space the phrase does not match
      {"s hit", "s hit"},
      {"Ann:Bob:c\xF0\x9F\x90\x87 ", nullptr},  // colons, an emoji, a trailing space: unchanged
  };
  Build();
  online.game.StepSeconds(1.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    online.game.log.Clear();
    online.game.preferences->SetString("name", "<none>");
    dialog->textDescription.Get()->SetText("Pick a name for the boards");
    Submit(c.name);
    if (c.entry) {
      EXPECT_EQ(online.game.log.lines(),
                (std::vector<std::string>{"UIDialogPlayerNameScript.VerifyName(" + c.name +
                                          ") Forbidden word detected: " + c.entry}));
      EXPECT_EQ(dialog->textDescription.Get()->text(), kRetry);
      EXPECT_EQ(Stored(), "<none>");
    } else {
      EXPECT_EQ(online.game.log.lines(),
                (std::vector<std::string>{"UIDialogPlayerNameScript.VerifyName(" + c.name +
                                          ") is valid"}));
      EXPECT_EQ(Stored(), c.name);
      EXPECT_EQ(rabbit::NetworkController::Instance.Get()->playerName(), c.name);
    }
  }
}

// The culture's lower case alone would let capitals past on a Turkish or Azerbaijani device,
// where I lower-cases to a dotless ı: I, İ, ı and i all match an entry's i in every culture.
TEST_F(NameEntryTest, NoKindOfCapitalOrDottedIGetsPastTheFilterInAnyCulture) {
  Build();
  online.game.StepSeconds(1.2);
  struct Case {
    std::string name;
    const char* entry;  // null: accepted
  } cases[] = {
      {"DICK", "dick"},
      {"D\xC4\xB0"
       "CK",
       "dick"},  // dotted capital I
      {"d\xC4\xB1"
       "ck",
       "dick"},  // dotless small i
      {"SHIT", "shit"},
      {"\xC5\xBFhit", "shit"},          // long s
      {"I\xC5\x9F\xC4\xB1l", nullptr},  // "Işıl", a Turkish name
      {"Gro\xC3\x9F"
       "e M\xC3\xB6hre",
       nullptr},  // "Große Möhre"
  };
  for (const char* locale : {"tr_TR", "az_AZ", "de_DE", "C"}) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.name);
      online.game.log.Clear();
      Submit(c.name);
      EXPECT_EQ(
          online.game.log.lines(),
          (std::vector<std::string>{"UIDialogPlayerNameScript.VerifyName(" + c.name +
                                    (c.entry ? std::string(") Forbidden word detected: ") + c.entry
                                             : std::string(") is valid"))}));
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en", "GB"), status);
}

}  // namespace
