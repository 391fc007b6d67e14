/*
 * Loads the online module at run time and hands its HTTP client, key signer and device facts to
 * the world. StartAfterFirstFrame finds the module's open function, keeps the services it returns
 * in services_ and gives the world plain pointers into them, so this object has to outlive the
 * world's use of them.
 */
#include "app/online_services.h"

#include <dlfcn.h>

#include <string_view>
#include <utility>

#include "platform/log/log.h"

namespace rabbit {

namespace {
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
  // RTLD_NOW makes an unresolved function fail here, where it is logged, rather than at a later
  // call in mid-game; RTLD_LOCAL keeps the module's symbols from resolving those of libraries
  // loaded later.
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
    : dataFolder_(std::move(dataFolder)), placement_(settingsFile) {}

OnlineServices::~OnlineServices() = default;

void OnlineServices::StartAfterFirstFrame(engine::World& world) {
  const std::optional<LeaderboardSettings>& settings = placement_.settings();
  if (!settings || started_) return;
  // Set before the load is tried, so a missing module is logged once and not looked for again.
  started_ = true;
  OpenOnlineModuleFunction open = FindModule();
  if (!open) return;
  services_.reset(open(dataFolder_.c_str(), settings->caFile.c_str(), &ForwardModuleLine));
  world.SetHttpClient(&services_->http());
  world.SetKeySigner(&services_->signer());
  world.SetDeviceInfo(&services_->device());
}

}  // namespace rabbit
