// The leaderboard panel: the global board and the board of the player's country. When it starts,
// and on Refresh, it waits for the leaderboard client, finds the country unless it knows it,
// and asks for both boards; each answer rebuilds its list from the row template. A tapped row's
// best run is fetched and played in the "Game" scene.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"

namespace engine {
class GameObject;
class TweenPlayer;
class UIImage;
class UIText;
}  // namespace engine

namespace rabbit {

class LeaderboardScript : public engine::Component {
 public:
  engine::Ref<engine::UIText> textLocal;
  engine::Ref<engine::UIImage> imageLocal;
  // Its clone carries a LeaderboardEntryScript.
  engine::ObjectTemplate templateLeaderboardEntry;
  engine::Ref<engine::GameObject> contentGlobal;
  engine::Ref<engine::GameObject> contentLocal;
  engine::Ref<engine::TweenPlayer> tweenIntro;
  // Empty: looked up through the client.
  std::string country;

  void Start() override;
  void Refresh();
  engine::Routine GetLeaderboard(int deep);
  void Populate(const std::string& newCountry);
  void PopulateLeaderboard(const std::string& populateRegion,
                           const nlohmann::ordered_json& leaderboardData);
  // Fetches `playerId`'s best run and, while this board is still open, watches it; a failed
  // fetch leaves the board as it is.
  void WatchRun(const std::string& playerId, const std::string& name);

 private:
  // The fetch step of one attempt.
  void RequestBoards();
};

}  // namespace rabbit
