// The desktop's device facts: an identifier made once and kept in the data folder (in a file
// of its own, so losing the preferences does not make a new player), the region and the casing
// of ICU's default locale, which follows LC_ALL and LANG.
#pragma once

#include <string>
#include <string_view>

#include "platform/device/device_info.h"

namespace engine {

class IcuDeviceInfo : public DeviceInfo {
 public:
  static constexpr const char* kIdFileName = "device-id";

  explicit IcuDeviceInfo(std::string dataFolder);

  const std::string& UniqueIdentifier() override;
  std::string Region() override;
  std::string ToLower(std::string_view text) const override;
  std::string ToUpper(std::string_view text) const override;

 private:
  std::string dataFolder_;
  std::string id_;
  bool fallbackLogged_ = false;
};

// A random version-4 UUID in its lower-case text form.
std::string MakeRandomUuid();

}  // namespace engine
