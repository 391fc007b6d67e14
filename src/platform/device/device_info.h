// What the leaderboard needs to know of the device: who it is, where it is, and how its
// language writes upper and lower case. The desktop answers through ICU and a file in the data
// folder; the browser puts crypto.randomUUID, the page's storage and Intl behind the same calls.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class DeviceInfo {
 public:
  // A locale without a usable territory stands for this region.
  static constexpr const char* kFallbackRegion = "US";

  virtual ~DeviceInfo() = default;
  // The device's unique identifier: made once, then the same on every run.
  virtual const std::string& UniqueIdentifier() = 0;
  // The current region as two upper-case ASCII letters (ISO 3166-1).
  virtual std::string Region() = 0;
  // Culture-aware casing of UTF-8 text, by the device's language.
  virtual std::string ToLower(std::string_view text) const = 0;
  virtual std::string ToUpper(std::string_view text) const = 0;
};

// A version-4 UUID's lower-case text form: what a stored identifier must look like.
bool IsUuidText(std::string_view text);

}  // namespace engine
