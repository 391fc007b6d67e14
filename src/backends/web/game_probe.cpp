// What the page's tests read of the game, as JSON: the level, whether the rabbit may hop and
// stands still, its cell and the road's cells. The tests swipe with real touches; this tells
// them where the road goes, as a player who watched it rise would know.
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "game/game_controller.h"
#include "map/map_controller.h"
#include "player/player_controller.h"

namespace {

nlohmann::json Cell(const engine::Vec3i& cell) {
  return nlohmann::json::array({cell.x, cell.y});
}

}  // namespace

// Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rr_web_game_state() {
  static std::string text;
  nlohmann::json state = nlohmann::json::object();
  if (const rabbit::GameController* game = rabbit::GameController::Instance.Get()) {
    state["level"] = game->CurrentLevel();
  }
  if (const rabbit::PlayerController* player = rabbit::PlayerController::Instance.Get()) {
    const engine::Vec3 at = player->transform().position();
    state["canControl"] = player->CanControl;
    state["resting"] =
        player->movingTimer() <= 0 && (at - player->targetPosition()).Length() <= 1e-4f;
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
