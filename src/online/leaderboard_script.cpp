/*
 * Fills the panel's global and local lists from the answers of NetworkController. GetLeaderboard
 * waits for the client, RequestBoards asks it, and each answer arrives later in
 * PopulateLeaderboard, which replaces the rows of one list. While `country` is empty the local
 * board takes one step more: the client finds the code, and Populate stores it, shows it and asks
 * for that board. The callbacks hold a Ref to the panel, since an answer may come after the panel
 * is gone.
 */
#include "online/leaderboard_script.h"

#include <algorithm>

#include "game/level_loader.h"
#include "game/run_book.h"
#include "online/ascii_case.h"
#include "online/flag_images.h"
#include "online/leaderboard_entry_script.h"
#include "online/leaderboard_reading.h"
#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/time/tween_player.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "scenes/scene_table.h"

namespace rabbit {

namespace {
// Attempts 0 to 3 each wait this long for the client before giving up.
constexpr int kLastAttempt = 3;
constexpr float kAttemptWait = 1.0f;
}  // namespace

void LeaderboardScript::Start() {
  StartRoutine(GetLeaderboard(0));
}

void LeaderboardScript::Refresh() {
  StartRoutine(GetLeaderboard(0));
}

// With no client at all, attempts 0 to 3 wait one second each, about four in total, and the call
// with `deep` 4 returns at once. An attempt that finds no client awaits the next one before it
// goes on to RequestBoards.
engine::Routine LeaderboardScript::GetLeaderboard(int deep) {
  if (deep > kLastAttempt) co_return;
  co_await engine::WaitSeconds{kAttemptWait};
  if (!NetworkController::Instance.IsAlive()) {
    engine::RoutineHandle nested = StartRoutine(GetLeaderboard(deep + 1));
    if (nested.IsAlive()) co_await nested;
  }
  // Every attempt still waiting asks too, once the client has turned up.
  RequestBoards();
}

void LeaderboardScript::RequestBoards() {
  // The client's routines outlive this panel: its answers reach the panel only while it lives.
  const engine::Ref<LeaderboardScript> self(this);
  const auto populate = [self](const std::string& region, const nlohmann::ordered_json& answer) {
    self.With([&](LeaderboardScript& screen) { screen.PopulateLeaderboard(region, answer); });
  };
  if (NetworkController::Instance.IsSet()) {
    NetworkController::Instance.With([&](NetworkController& client) {
      // A known country skips Populate: its label and flag stay as they are, and only the rows are
      // asked for again.
      if (country.empty()) {
        client.GetCountry([self](const std::string& code) {
          self.With([&code](LeaderboardScript& screen) { screen.Populate(code); });
        });
      } else {
        client.GetLeaderboard(country, populate);
      }
    });
  }
  if (NetworkController::Instance.IsSet()) {
    NetworkController::Instance.With(
        [&](NetworkController& client) { client.GetLeaderboard("global", populate); });
  }
}

// Storing the code lets a later Refresh ask for the local board directly. The code is used as the
// region just as it came, while the label shows it in upper case: "de" reads "DE".
void LeaderboardScript::Populate(const std::string& newCountry) {
  country = newCountry;
  const std::string upper = AsciiUpper(newCountry);
  textLocal.With([&upper](engine::UIText& text) { text.SetText(upper); });
  imageLocal.With([&newCountry](engine::UIImage& image) { ShowFlag(image, newCountry); });
  if (!NetworkController::Instance.IsSet()) return;
  const engine::Ref<LeaderboardScript> self(this);
  NetworkController::Instance.With([&](NetworkController& client) {
    client.GetLeaderboard(
        country, [self](const std::string& region, const nlohmann::ordered_json& answer) {
          self.With([&](LeaderboardScript& screen) { screen.PopulateLeaderboard(region, answer); });
        });
  });
}

void LeaderboardScript::PopulateLeaderboard(const std::string& populateRegion,
                                            const nlohmann::ordered_json& leaderboardData) {
  // Only the exact region "global" goes to the global list; any other fills the local one.
  engine::GameObject* content =
      populateRegion == "global" ? contentGlobal.Get() : contentLocal.Get();
  if (!content) return;
  for (engine::Transform* child : content->transform().children()) {
    world().Destroy(child->gameObject());
  }
  LeaderboardData board = ReadLeaderboardData(leaderboardData);
  // Highest score first. Equal scores come in no fixed order and still get ranks of their own: 80,
  // 80 and 50 become ranks 1, 2 and 3.
  std::sort(board.entries.begin(), board.entries.end(),
            [](const auto& a, const auto& b) { return a.second.score > b.second.score; });
  int rank = 1;
  for (const auto& [playerId, entry] : board.entries) {
    engine::GameObject& row = world().Instantiate(templateLeaderboardEntry, content);
    if (auto* script = row.GetComponent<LeaderboardEntryScript>()) {
      script->board = engine::Ref<LeaderboardScript>(this);
      script->SetData(rank, entry.name, entry.score, entry.region, playerId);
    }
    ++rank;
  }
  tweenIntro.With([](engine::TweenPlayer& tween) { tween.SetEnabled(true); });
}

void LeaderboardScript::WatchRun(const std::string& playerId, const std::string& name) {
  const engine::Ref<LeaderboardScript> self(this);
  NetworkController::Instance.With([&](NetworkController& client) {
    // The name is copied into the callback because the answer comes after this call has returned.
    client.GetRun(playerId, [self, name](const rules::RunRecord& run) {
      // The board was closed meanwhile, or another row's run came first: the player moved on.
      LeaderboardScript* screen = self.Get();
      if (!screen || !screen->isActiveAndEnabled() || RunBook::Shared().watched()) return;
      RunBook::Shared().Watch(run, name);
      // When LevelLoader returns false, the world loads the scene itself.
      if (!LevelLoader::LoadScene(kGameSceneName)) screen->world().LoadScene(kGameSceneName);
    });
  });
}

}  // namespace rabbit
