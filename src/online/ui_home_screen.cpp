/*
 * Starts a routine that polls for the network client and then decides once whether to open the
 * name dialog.
 */
#include "online/ui_home_screen.h"

#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace rabbit {

namespace {
constexpr float kFirstWait = 1.0f;
constexpr float kPollWait = 0.1f;
}  // namespace

void UIHomeScreen::Start() {
  StartRoutine(checkPlayerName());
}

engine::Routine UIHomeScreen::checkPlayerName() {
  co_await engine::WaitSeconds{kFirstWait};
  engine::Log::Info("UIHomeScreen.checkPlayerName() Waiting for NetworkController.Instance");
  while (!NetworkController::Instance.IsAlive()) co_await engine::WaitSeconds{kPollWait};
  // The loop above ends only with a live instance and nothing is awaited in between, so Get() can
  // be used without a null check.
  const std::string name = NetworkController::Instance.Get()->playerName();
  engine::Log::Info("UIHomeScreen.checkPlayerName() playname = '" + name + "'");
  if (name.empty()) {
    engine::Log::Info("UIHomeScreen.checkPlayerName() aaaaaaaaaaaaaaaaa = " + name);
    dialogPlayerName.With([](engine::GameObject& dialog) { dialog.SetActive(true); });
  }
}

}  // namespace rabbit
