/*
 * Fills one row's texts and flag from the values it is given. The name is cut before it is
 * escaped, so the limit counts the name's own characters and not the inserted tags, and the row's
 * own colour is added last so that it still works as markup. For rank 3 and name "Ann" the text is
 * "3. Ann", or "3. Ann (You)" in colour on the player's own row.
 */
#include "online/leaderboard_entry_script.h"

#include "online/display_text.h"
#include "online/flag_images.h"
#include "platform/core/world.h"
#include "platform/device/device_info.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

namespace {
constexpr const char* kOwnColorOpen = "<color=#A8FFA7>";
constexpr const char* kOwnColorClose = "</color>";
}  // namespace

void LeaderboardEntryScript::SetData(int rank, const std::string& name, int score,
                                     const std::string& region, const std::string& playerId) {
  // A name from the network is text, never tags: only the own row's colour is markup.
  std::string nameText =
      std::to_string(rank) + ". " + EscapeRichText(CutForDisplay(name, kNameDisplayLimit));
  std::string scoreText = std::to_string(score);
  imageFlag.With([&region](engine::UIImage& image) { ShowFlag(image, region); });
  engine::DeviceInfo* device = world().device();
  // Without a device no row is marked as the player's own.
  if (device && playerId == device->UniqueIdentifier()) {
    nameText = kOwnColorOpen + nameText + " (You)" + kOwnColorClose;
    scoreText = kOwnColorOpen + scoreText + kOwnColorClose;
  }
  textName.With([&nameText](engine::UIText& text) { text.SetText(nameText); });
  textScore.With([&scoreText](engine::UIText& text) { text.SetText(scoreText); });
}

}  // namespace rabbit
