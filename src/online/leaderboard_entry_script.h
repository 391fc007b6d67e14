// One row of a leaderboard: rank and name, score and flag. The player's own row is found by
// the device's identifier alone and shows in light green.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace rabbit {

class LeaderboardEntryScript : public engine::Component {
 public:
  // A row shows this many characters of a name; the name itself is never cut.
  static constexpr std::size_t kNameDisplayLimit = 16;

  engine::Ref<engine::UIText> textName;
  engine::Ref<engine::UIText> textScore;
  engine::Ref<engine::UIImage> imageFlag;

  void SetData(int rank, const std::string& name, int score, const std::string& region,
               const std::string& playerId);
  // A row shows once its flag is in hand or is known not to come; until then it is hidden.
  void Update() override;

 private:
  void WaitForFlag();
  void ShowRow(bool shown);

  std::string awaitedFlag_;  // the flag's picture file the row waits for; empty: shown
};

}  // namespace rabbit
