/*
 * Reads the settings while the placement is constructed, so their errors are logged before any
 * scene is built. Adding the client later only copies the stored values into a new component.
 */
#include "app/leaderboard_placement.h"

#include <vector>

#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace rabbit {

namespace {
// An empty path returns before anything is logged; a file that fails logs its own errors, then one
// line on the consequence.
std::optional<LeaderboardSettings> LoadSettings(const std::string& settingsFile,
                                                const std::string& pageOrigin) {
  if (settingsFile.empty()) return std::nullopt;
  std::vector<std::string> errors;
  std::optional<LeaderboardSettings> settings =
      ReadLeaderboardSettings(settingsFile, errors, pageOrigin);
  for (const std::string& error : errors) engine::Log::Error(error);
  if (!settings) engine::Log::Error("Settings: playing without the leaderboard");
  return settings;
}
}  // namespace

LeaderboardPlacement::LeaderboardPlacement(const std::string& settingsFile,
                                           const std::string& pageOrigin)
    : settings_(LoadSettings(settingsFile, pageOrigin)) {}

void LeaderboardPlacement::AddLeaderboardClient(engine::World& world) {
  // The flag outlives the scene, so building Home a second time adds no second client.
  if (!settings_ || clientAdded_) return;
  clientAdded_ = true;
  engine::GameObject& object = world.CreateObject("NetworkController");
  auto& client = object.AddComponent<NetworkController>();
  client.gameId = settings_->gameId;
  client.uriEndpoint = settings_->uriEndpoint;
  client.countryEndpoint = settings_->countryEndpoint;
  client.privateKeyXml = settings_->privateKeyXml;
}

}  // namespace rabbit
