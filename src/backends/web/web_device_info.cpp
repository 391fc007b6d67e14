/*
 * Answers questions about the device from the browser: an identifier that outlives a reload, a
 * two-letter region and case changes. The identifier is looked for in memory, then in the page's
 * storage, and made anew only when neither has a usable one. Texts from the page are malloc'd, so
 * each goes through TakePageText, which frees it.
 */
#include "backends/web/web_device_info.h"

#include "backends/web/web_library.h"
#include "backends/web/web_online_library.h"
#include "platform/log/log.h"

namespace engine::web {
namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

const std::string& WebDeviceInfo::UniqueIdentifier() {
  if (!id_.empty()) return id_;
  const std::string stored = TakePageText(rr_web_storage_get(kIdStorageKey));
  if (IsUuidText(stored)) {
    id_ = stored;
    return id_;
  }
  // Empty text means nothing is stored yet, an ordinary first run, so only text that fails the
  // check is logged.
  if (!stored.empty()) Log::Error("The stored device id is damaged; a new id is made");
  id_ = TakePageText(rr_web_random_uuid());
  if (!rr_web_storage_set(kIdStorageKey, id_.c_str())) {
    Log::Error(
        "The device id could not be stored in the page's storage; it holds for this run only");
  }
  return id_;
}

std::string WebDeviceInfo::Region() {
  std::string region = TakePageText(rr_web_region());
  if (region.size() == 2 && IsAsciiLetter(region[0]) && IsAsciiLetter(region[1])) {
    // Clearing bit 0x20 upper-cases an ASCII letter: 'd' (0x64) becomes 'D' (0x44). It holds for
    // letters only, hence the check above.
    for (char& c : region) c = static_cast<char>(c & ~0x20);
    return region;
  }
  if (!fallbackLogged_) {
    fallbackLogged_ = true;
    Log::Info("The locale '" + TakePageText(rr_web_language()) +
              "' names no two-letter region; using " + kFallbackRegion);
  }
  return kFallbackRegion;
}

std::string WebDeviceInfo::ToLower(std::string_view text) const {
  return TakePageText(rr_web_change_case(std::string(text).c_str(), 0));
}

std::string WebDeviceInfo::ToUpper(std::string_view text) const {
  return TakePageText(rr_web_change_case(std::string(text).c_str(), 1));
}

}  // namespace engine::web
