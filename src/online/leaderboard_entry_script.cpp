#include "online/leaderboard_entry_script.h"

#include <cmath>
#include <string_view>

#include "online/display_text.h"
#include "online/flag_images.h"
#include "online/leaderboard_script.h"
#include "online/leaderboard_scroll_script.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/device_info.h"
#include "platform/render/picture_loads.h"
#include "platform/render/sprite_catalog.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

namespace {
constexpr const char* kOwnColorOpen = "<color=#A8FFA7>";
constexpr const char* kOwnColorClose = "</color>";
// After the own row's name; ASCII, so its bytes are its letters.
constexpr std::string_view kOwnMark = " (You)";
// A list moved by more than this (reference pixels) between press and lift was dragged.
constexpr float kTapSlop = 8;
}  // namespace

void LeaderboardEntryScript::SetData(int rank, const std::string& name, int score,
                                     const std::string& region, const std::string& playerId) {
  // A name from the network is text, never tags: only the own row's colour is markup.
  std::string nameText =
      std::to_string(rank) + ". " + EscapeRichText(CutForDisplay(name, kNameDisplayLimit));
  name_ = name;
  playerId_ = playerId;
  std::string scoreText = std::to_string(score);
  imageFlag.With([&region](engine::UIImage& image) { ShowFlag(image, region); });
  engine::DeviceInfo* device = world().device();
  const bool own = device && playerId == device->UniqueIdentifier();
  if (own) {
    nameText = kOwnColorOpen + nameText + std::string(kOwnMark) + kOwnColorClose;
    scoreText = kOwnColorOpen + scoreText + kOwnColorClose;
  }
  // A name too long for the row is cut, never the mark after it.
  textName.With([&nameText, own](engine::UIText& text) {
    text.SetText(nameText);
    text.uncutEnd = own ? kOwnMark.size() : 0;
  });
  textScore.With([&scoreText](engine::UIText& text) { text.SetText(scoreText); });
  WaitForFlag();
}

// The flag is asked for with the answer, not when the row is first drawn: no row shows with a
// blank where its flag pops in a moment later.
void LeaderboardEntryScript::WaitForFlag() {
  engine::PictureLoads* loads = world().pictureLoads();
  const engine::UIImage* flag = imageFlag.Get();
  if (!loads || !flag || !flag->enabled() || flag->sprite().empty()) return;
  const engine::SpriteInfo* info = world().spriteCatalog().Find(flag->sprite());
  if (!info || loads->Request(info->file) != engine::PictureState::Loading) return;
  awaitedFlag_ = info->file;
  ShowRow(false);
}

void LeaderboardEntryScript::Update() {
  if (awaitedFlag_.empty()) return;
  engine::PictureLoads* loads = world().pictureLoads();
  if (loads && loads->Request(awaitedFlag_) == engine::PictureState::Loading) return;
  awaitedFlag_.clear();
  ShowRow(true);
}

void LeaderboardEntryScript::ShowRow(bool shown) {
  if (auto* background = gameObject().GetComponent<engine::UIImage>()) {
    background->SetEnabled(shown);
  }
  for (const engine::Ref<engine::UIElement>& part :
       {engine::Ref<engine::UIElement>(textName), engine::Ref<engine::UIElement>(textScore),
        engine::Ref<engine::UIElement>(imageFlag), engine::Ref<engine::UIElement>(imageWatch)}) {
    part.With([shown](engine::UIElement& element) { element.gameObject().SetActive(shown); });
  }
}

LeaderboardScrollScript* LeaderboardEntryScript::List() const {
  for (const engine::Transform* up = transform().parent(); up; up = up->parent()) {
    if (auto* list = up->gameObject().GetComponent<LeaderboardScrollScript>()) return list;
  }
  return nullptr;
}

void LeaderboardEntryScript::OnPressed() {
  const LeaderboardScrollScript* list = List();
  scrollAtPress_ = list ? list->scrollOffset() : 0;
}

void LeaderboardEntryScript::OnTapped() {
  const LeaderboardScrollScript* list = List();
  if (list && std::fabs(list->scrollOffset() - scrollAtPress_) > kTapSlop) return;
  board.With([this](LeaderboardScript& screen) { screen.WatchRun(playerId_, name_); });
}

}  // namespace rabbit
