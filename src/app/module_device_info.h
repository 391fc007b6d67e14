// The engine's device facts over the online module's ICU locale: an identifier made once and
// kept in the data folder (in a file of its own, so losing the preferences does not make a new
// player), the region and the casing of the locale, which follows LC_ALL and LANG.
#pragma once

#include <string>
#include <string_view>

#include "net/online_module_api.h"
#include "platform/device/device_info.h"

namespace rabbit {

class ModuleDeviceInfo : public engine::DeviceInfo {
 public:
  static constexpr const char* kIdFileName = "device-id";

  ModuleDeviceInfo(const RrOnlineModule& module, std::string dataFolder);

  const std::string& UniqueIdentifier() override;
  std::string Region() override;
  std::string ToLower(std::string_view text) const override;
  std::string ToUpper(std::string_view text) const override;

 private:
  const RrOnlineModule& module_;
  std::string dataFolder_;
  std::string id_;
  bool fallbackLogged_ = false;
};

}  // namespace rabbit
