// One row of a leaderboard: rank and name, score, flag and play mark. The player's own row is found
// by the device's identifier alone and shows in light green. A tap on the row (not a drag of the
// list) asks its board to play that player's best run.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace rabbit {

class LeaderboardScript;
class LeaderboardScrollScript;

class LeaderboardEntryScript : public engine::Component {
 public:
  // A row shows this many characters of a name; the name itself is never cut.
  static constexpr std::size_t kNameDisplayLimit = 16;

  engine::Ref<engine::UIText> textName;
  engine::Ref<engine::UIText> textScore;
  engine::Ref<engine::UIImage> imageFlag;
  // The mark that tells a tap on the row plays that player's best run.
  engine::Ref<engine::UIImage> imageWatch;
  // The board whose row this is: it fetches and plays the run of a tapped row.
  engine::Ref<LeaderboardScript> board;

  void SetData(int rank, const std::string& name, int score, const std::string& region,
               const std::string& playerId);
  // A row shows once its flag is in hand or is known not to come; until then it is hidden.
  void Update() override;

  // The row's button: a finger went down on it, and lifted over it.
  void OnPressed();
  void OnTapped();

 private:
  void WaitForFlag();
  void ShowRow(bool shown);
  // The list the row scrolls in: a finger that scrolled it made no tap.
  LeaderboardScrollScript* List() const;

  std::string awaitedFlag_;  // the flag's picture file the row waits for; empty: shown
  std::string name_;
  std::string playerId_;
  float scrollAtPress_ = 0;
};

}  // namespace rabbit
