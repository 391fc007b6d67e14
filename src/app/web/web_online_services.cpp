#include "app/web/web_online_services.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "backends/web/web_online_library.h"
#include "online/flag_images.h"
#include "platform/log/log.h"

namespace rabbit {

namespace {
// The flag set's two-letter codes, as the build found them ("ad,ae,...").
constexpr const char* kFlagCodes = RR_WEB_FLAG_CODES;

std::string SettingsFileIfAny() {
  struct stat status;
  if (stat(WebOnlineServices::kSettingsFile, &status) == 0) return WebOnlineServices::kSettingsFile;
  engine::Log::Info(
      "Settings: the page's server gives no leaderboard settings; playing without the "
      "leaderboard");
  return {};
}
}  // namespace

WebOnlineServices::WebOnlineServices()
    : placement_(SettingsFileIfAny(), engine::web::TakePageText(rr_web_page_origin())) {
  // The key is read: it stays in the client alone, not in a file of the page.
  std::remove(kSettingsFile);
}

void WebOnlineServices::Attach(engine::World& world) {
  const std::string codes = kFlagCodes;
  for (std::size_t at = 0; at + 2 <= codes.size(); at += 3) {
    const std::string code = codes.substr(at, 2);
    AddFlagSprite(world.spriteCatalog(), code, kFlagsFolder + code + ".svg");
  }
  rr_web_flags_listen(kFlagsFolder);
  if (!placement_.settings()) return;
  world.SetHttpClient(&http_);
  world.SetKeySigner(&signer_);
  world.SetDeviceInfo(&device_);
}

}  // namespace rabbit
