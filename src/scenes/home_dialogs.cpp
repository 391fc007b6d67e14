#include "scenes/home_dialogs.h"

#include "online/dialog_tween_script.h"
#include "online/leaderboard_script.h"
#include "online/network_controller.h"
#include "online/ui_back_key_script.h"
#include "online/ui_dialog_info_script.h"
#include "online/ui_dialog_player_name_script.h"
#include "online/ui_home_screen.h"
#include "platform/core/game_object.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "scenes/home_ui_parts.h"
#include "scenes/leaderboard_panel.h"

namespace rabbit {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

constexpr Vec2 kDialogSize{340, 260};
constexpr engine::Color kHeaderText{1, 0.98f, 0.92f, 1};
// The deep sea blue that dims the home screen behind a dialog.
constexpr engine::Color kShadeColor{0.06f, 0.16f, 0.23f, 0.55f};

// The parts both name dialogs share: the card on its dim, the title, the line under it, the
// name field in the card's sunken middle and the OK button.
struct NameDialog {
  GameObject* root;
  engine::TweenPlayer* tween;
  engine::UIText* description;
  engine::UIInputField* field;
  engine::UIText* typed;  // the field's text
  engine::UIButton* ok;
};

NameDialog BuildNameDialog(World& world, const char* name, const char* description) {
  GameObject& root = BuildDialogRoot(world, name);
  engine::UIImage& card = AddImage(world, "Card", &root, "ui/dialog",
                                   {kAnchorCenter, kAnchorCenter, {0, 40}, kDialogSize});
  auto& tween =
      card.gameObject().AddComponent<engine::TweenPlayer>(world.assets().Tween("panel_pop"));
  root.GetComponent<DialogTweenScript>()->tween = &tween;
  engine::UIText& title = AddText(world, "Title", &card.gameObject(), "Your name", 24,
                                  {kAnchorTop, kAnchorTop, {0, -10}, {300, 34}});
  title.color = kHeaderText;
  // The prompt sits on a dark pill: white words, and the retry line's yellow, read well there.
  engine::UIImage& pill =
      AddImage(world, "DescriptionPill", &card.gameObject(), "boards/label_pill",
               {kAnchorTop, kAnchorTop, {0, -62}, {300, 32}});
  engine::UIText& line = AddText(world, "Description", &pill.gameObject(), description, 17, kFill);
  engine::UIImage& fieldArea = AddImage(world, "NameField", &card.gameObject(), "",
                                        {kAnchorTop, kAnchorTop, {0, -98}, {272, 52}});
  fieldArea.color = {0, 0, 0, 0};  // the card draws the field; this is where a tap lands
  auto& field = fieldArea.gameObject().AddComponent<engine::UIInputField>();
  field.characterLimit = UIDialogPlayerNameScript::kNameLimit;
  engine::UIText& typed = AddText(world, "Text", &fieldArea.gameObject(), "", 22, kFill);
  typed.color = kInkColor;
  engine::UIButton& ok = AddButton(world, "OkButton", &card.gameObject(), "ui/button_ok",
                                   {kAnchorTop, kAnchorTop, {0, -176}, {120, 52}});
  return {&root, &tween, &line, &field, &typed, &ok};
}

// Adds typing to the shared layout: a placeholder, a caret and the script that handles the name.
// The script gets the description line as well, so it can change the prompt.
GameObject& BuildPlayerNameDialog(World& world) {
  NameDialog dialog = BuildNameDialog(world, "DialogPlayerName", "Pick a name for the boards");
  dialog.field->placeholder = "Tap to type";
  dialog.field->showCaret = true;
  auto& script = dialog.root->AddComponent<UIDialogPlayerNameScript>();
  script.textPlayerName = dialog.field;
  script.textDescription = dialog.description;
  script.buttonOk = dialog.ok;
  script.tweenDialogPlayerName = dialog.tween;
  const engine::Ref<UIDialogPlayerNameScript> self(script);
  // The click only submits the name. Closing is not done here, so a name that is turned down can
  // leave the dialog open.
  dialog.ok->onClick.push_back(
      [self] { self.With([](UIDialogPlayerNameScript& s) { s.SetPlayerNameFiltered(); }); });
  // Opened, the field takes the keyboard at once.
  const engine::Ref<engine::UIInputField> field(dialog.field);
  dialog.root->GetComponent<DialogTweenScript>()->onOpen = [field] {
    field.With([](engine::UIInputField& f) { f.OnPointerDown(); });
  };
  // Hidden only after every part is wired, so the first SetActive(true) shows a complete dialog.
  dialog.root->SetActive(false);
  return *dialog.root;
}

GameObject& BuildInfoDialog(World& world) {
  NameDialog dialog = BuildNameDialog(world, "DialogInfo", "Your name on the boards");
  // It shows the name; it is not for typing. The stored name shows whole where it fits, and a
  // longer one, which only an edited preferences file holds, is cut with "…" at the field's
  // size, as a board row cuts it.
  dialog.field->gameObject().GetComponent<engine::UIImage>()->raycastTarget = false;
  dialog.field->characterLimit = 0;
  dialog.typed->overflow = engine::TextOverflow::Ellipsis;
  dialog.root->AddComponent<UIDialogInfoScript>().textPlayerName = dialog.field;
  const engine::Ref<DialogTweenScript> closer(dialog.root->GetComponent<DialogTweenScript>());
  dialog.ok->onClick.push_back([closer] { closer.With([](DialogTweenScript& d) { d.Close(); }); });
  dialog.root->SetActive(false);
  return *dialog.root;
}

// Does nothing when the name is not found or the object has no button, so a scene without these
// buttons still builds. A misspelt name is just as quiet: the button simply has no action. The
// call is added to the handlers already there.
void OnClick(World& world, const char* buttonName, std::function<void()> call) {
  GameObject* object = world.Find(buttonName);
  auto* button = object ? object->GetComponent<engine::UIButton>() : nullptr;
  if (button) button->onClick.push_back(std::move(call));
}

}  // namespace

// With no parent and the fill layout it covers the whole screen, and kDialogOrder puts it above
// the home interface. It returns visible and without a tween; the caller sets the tween and hides
// it.
GameObject& BuildDialogRoot(World& world, const char* name) {
  engine::UIImage& shade = AddImage(world, name, nullptr, "", kFill);
  shade.color = kShadeColor;
  shade.sortingOrder = kDialogOrder;
  shade.gameObject().AddComponent<DialogTweenScript>();
  return shade.gameObject();
}

void BuildHomeBoards(World& world) {
  LeaderboardScript& board = BuildLeaderboardPanel(world);
  GameObject& nameDialog = BuildPlayerNameDialog(world);
  GameObject& infoDialog = BuildInfoDialog(world);
  world.CreateObject("UIHomeScreen").AddComponent<UIHomeScreen>().dialogPlayerName = &nameDialog;
  auto& backKey = world.CreateObject("BackKey").AddComponent<UIBackKeyScript>();
  for (GameObject* closable : {&board.gameObject(), &nameDialog, &infoDialog}) {
    backKey.dialogs.emplace_back(closable->GetComponent<DialogTweenScript>());
  }

  const engine::Ref<GameObject> panel(board.gameObject());
  OnClick(world, "LeaderboardButton",
          [panel] { panel.With([](GameObject& p) { p.SetActive(true); }); });
  // While no name is stored the button asks for one; afterwards it shows it.
  const engine::Ref<GameObject> name(nameDialog), info(infoDialog);
  OnClick(world, "NameButton", [name, info] {
    const NetworkController* client = NetworkController::Instance.Get();
    const bool named = client && !client->playerName().empty();
    (named ? info : name).With([](GameObject& dialog) { dialog.SetActive(true); });
  });
}

}  // namespace rabbit
