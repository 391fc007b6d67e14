// The browser's device facts: an identifier from crypto.randomUUID made once and kept in the
// page's storage beside the preferences, the region of the browser's language (the likeliest
// one for a language named alone), and casing by that language.
#pragma once

#include <string>
#include <string_view>

#include "platform/device/device_info.h"

namespace engine::web {

class WebDeviceInfo : public DeviceInfo {
 public:
  static constexpr const char* kIdStorageKey = "rabbit-road/device-id";

  const std::string& UniqueIdentifier() override;
  std::string Region() override;
  std::string ToLower(std::string_view text) const override;
  std::string ToUpper(std::string_view text) const override;

 private:
  std::string id_;
  bool fallbackLogged_ = false;
};

}  // namespace engine::web
