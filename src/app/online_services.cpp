/*
 * Joins the leaderboard settings, the module and the world: when there are settings, the first
 * start loads the module and points the world at three adapters built over its table.
 */
#include "app/online_services.h"

#include <utility>

#include "app/module_device_info.h"
#include "app/module_http_client.h"
#include "app/module_key_signer.h"
#include "app/online_module.h"

namespace rabbit {

struct OnlineServices::Adapters {
  // {caFile} fills only the first option, extraCaFile; the time and size limits keep their
  // defaults.
  Adapters(const RrOnlineModule& module, const std::string& dataFolder, const std::string& caFile)
      : http(module, {caFile}), signer(module), device(module, dataFolder) {}
  ModuleHttpClient http;
  ModuleKeySigner signer;
  ModuleDeviceInfo device;
};

OnlineServices::OnlineServices(std::string dataFolder, const std::string& settingsFile)
    : dataFolder_(std::move(dataFolder)), placement_(settingsFile) {}

// Defaulted here because deleting through the unique_ptr needs Adapters to be a complete type.
OnlineServices::~OnlineServices() = default;

void OnlineServices::StartAfterFirstFrame(engine::World& world) {
  const std::optional<LeaderboardSettings>& settings = placement_.settings();
  if (!settings || started_) return;
  // Set before the load, so a module that failed is not tried again on a later call.
  started_ = true;
  const RrOnlineModule* module = LoadOnlineModule();
  if (!module) return;
  adapters_ = std::make_unique<Adapters>(*module, dataFolder_, settings->caFile);
  world.SetHttpClient(&adapters_->http);
  world.SetKeySigner(&adapters_->signer);
  world.SetDeviceInfo(&adapters_->device);
}

}  // namespace rabbit
