#include "app/online_services.h"

#include <vector>

#include "online/network_controller.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace rabbit {

namespace {
std::optional<LeaderboardSettings> LoadSettings(const std::string& settingsFile) {
  if (settingsFile.empty()) return std::nullopt;
  std::vector<std::string> errors;
  std::optional<LeaderboardSettings> settings = ReadLeaderboardSettings(settingsFile, errors);
  for (const std::string& error : errors) engine::Log::Error(error);
  if (!settings) engine::Log::Error("Settings: playing without the leaderboard");
  return settings;
}

engine::CurlHttpOptions HttpOptions(const std::optional<LeaderboardSettings>& settings) {
  engine::CurlHttpOptions options;
  if (settings) options.extraCaFile = settings->caFile;
  return options;
}
}  // namespace

OnlineServices::OnlineServices(const std::string& dataFolder, const std::string& settingsFile)
    : settings_(LoadSettings(settingsFile)), http_(HttpOptions(settings_)), device_(dataFolder) {}

void OnlineServices::AttachTo(engine::WorldSetup& setup) {
  setup.http = &http_;
  setup.signer = &signer_;
  setup.device = &device_;
}

void OnlineServices::AddLeaderboardClient(engine::World& world) {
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
