// What the page's tests read of the game, as JSON: the scene, the screen's safe area, where its
// play, continue, name and leaderboard buttons are, the name dialog's field (place, text, focus),
// the global board's shown rows, a watched run's label and home button, the level, whether the
// rabbit may hop and stands still, its cell and the road's cells. The tests tap and swipe with real
// touches; this tells them where to, as a player who sees the screen and watched the road rise
// would know.
#include <emscripten.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/button_play_script.h"
#include "game/game_controller.h"
#include "map/map_controller.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_script.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"

namespace {

nlohmann::json Cell(const engine::Vec3i& cell) {
  return nlohmann::json::array({cell.x, cell.y});
}

// The control's screen rectangle (pixels, y up) while it is shown, else null.
nlohmann::json ShownRect(const engine::Component* control) {
  if (!control || !control->isActiveAndEnabled()) return nullptr;
  const auto* element = control->gameObject().GetComponent<engine::UIElement>();
  if (!element) return nullptr;
  const engine::Rect rect = element->screenRect();
  return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

// The control named so, of type T, when the scene has one.
template <class T>
const T* Named(const engine::World& world, const char* name) {
  const engine::GameObject* object = world.Find(name);
  return object ? object->GetComponent<T>() : nullptr;
}

engine::World* probedWorld = nullptr;

}  // namespace

namespace rabbit {

void ProbeWorld(engine::World& world) {
  probedWorld = &world;
}

}  // namespace rabbit

// Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rr_web_game_state() {
  static std::string text;
  nlohmann::json state = nlohmann::json::object();
  if (probedWorld) {
    const engine::World& world = *probedWorld;
    state["scene"] = world.activeSceneName();
    state["screenHeight"] = world.screen().height;
    const engine::Rect& safe = world.screen().safeArea;
    state["safeArea"] = {
        {"x", safe.x}, {"y", safe.y}, {"width", safe.width}, {"height", safe.height}};
    state["play"] = ShownRect(world.FindComponent<rabbit::ButtonPlayScript>());
    state["continue"] = ShownRect(Named<engine::UIButton>(world, "ContinueButton"));
    state["name"] = ShownRect(Named<engine::UIButton>(world, "NameButton"));
    state["leaderboard"] = ShownRect(Named<engine::UIButton>(world, "LeaderboardButton"));
    // The player-name dialog's field is the first of that name: the info dialog's comes after.
    if (const auto* field = Named<engine::UIInputField>(world, "NameField")) {
      state["nameField"] = {
          {"rect", ShownRect(field)}, {"text", field->text()}, {"focused", field->isFocused()}};
    }
    if (const auto* board = world.FindComponent<rabbit::LeaderboardScript>();
        board && board->isActiveAndEnabled() && board->contentGlobal.Get()) {
      std::vector<rabbit::LeaderboardEntryScript*> rows;
      board->contentGlobal.Get()->GetComponentsInChildren(rows);
      nlohmann::json shown = nlohmann::json::array();
      for (const rabbit::LeaderboardEntryScript* row : rows) {
        const engine::UIText* name = row->textName.Get();
        shown.push_back({{"rect", ShownRect(row)}, {"name", name ? name->text() : ""}});
      }
      state["boardRows"] = std::move(shown);
    }
    if (const auto* watching = Named<engine::UIText>(world, "Watching")) {
      state["watching"] = watching->text();
    }
    state["home"] = ShownRect(Named<engine::UIButton>(world, "HomeButton"));
  }
  if (const rabbit::GameController* game = rabbit::GameController::Instance.Get()) {
    state["level"] = game->CurrentLevel();
  }
  if (const rabbit::PlayerController* player = rabbit::PlayerController::Instance.Get()) {
    const engine::Vec3 at = player->transform().position();
    state["canControl"] = player->CanControl;
    // On its tile with nothing asked of it yet: not in mid-air, whether dropping in or hopping.
    state["resting"] = player->landed() && player->moveQueue().empty() &&
                       player->movingTimer() <= 0 &&
                       (at - player->targetPosition()).Length() <= 1e-4f;
    state["cell"] = Cell(player->positionInt);
  }
  if (const rabbit::MapController* map = rabbit::MapController::Instance.Get()) {
    nlohmann::json road = nlohmann::json::array();
    for (const engine::Vec3i& cell : map->landIntPositions) road.push_back(Cell(cell));
    state["road"] = std::move(road);
  }
  text = state.dump();
  return text.c_str();
}
