#include "app/online_services.h"

#include <dlfcn.h>

#include <string_view>
#include <utility>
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

void ForwardModuleLine(bool error, const char* text, std::size_t length) {
  const std::string_view line(text, length);
  if (error) {
    engine::Log::Error(line);
  } else {
    engine::Log::Info(line);
  }
}

// The module stays loaded until the process ends: curl and OpenSSL keep state of their own
// that an unload would strand.
OpenOnlineModuleFunction FindModule() {
  void* handle = dlopen(RR_ONLINE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    engine::Log::Error(std::string("OnlineServices: cannot load ") + RR_ONLINE_MODULE + " (" +
                       dlerror() + "); playing without the leaderboard");
    return nullptr;
  }
  auto open = reinterpret_cast<OpenOnlineModuleFunction>(dlsym(handle, kOpenOnlineModuleName));
  if (!open) {
    engine::Log::Error(std::string("OnlineServices: ") + RR_ONLINE_MODULE + " has no " +
                       kOpenOnlineModuleName + "; playing without the leaderboard");
  }
  return open;
}
}  // namespace

OnlineServices::OnlineServices(std::string dataFolder, const std::string& settingsFile)
    : dataFolder_(std::move(dataFolder)), settings_(LoadSettings(settingsFile)) {}

OnlineServices::~OnlineServices() = default;

void OnlineServices::StartAfterFirstFrame(engine::World& world) {
  if (!settings_ || started_) return;
  started_ = true;
  OpenOnlineModuleFunction open = FindModule();
  if (!open) return;
  services_.reset(open(dataFolder_.c_str(), settings_->caFile.c_str(), &ForwardModuleLine));
  world.SetHttpClient(&services_->http());
  world.SetKeySigner(&services_->signer());
  world.SetDeviceInfo(&services_->device());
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
