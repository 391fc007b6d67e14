// The leaderboard in the browser page: the settings the page fetched from its server, read as
// the desktop reads its settings file, the leaderboard client placed as the desktop places it,
// and fetch, WebCrypto and the browser's device facts given to the world. The country flags
// come from the page's server, each when a board first shows it.
#pragma once

#include "app/leaderboard_placement.h"
#include "backends/web/fetch_http_client.h"
#include "backends/web/web_device_info.h"
#include "backends/web/web_signer.h"
#include "platform/core/world.h"

namespace rabbit {

class WebOnlineServices {
 public:
  // Where the page puts the settings it fetched; no file: its server gave none.
  static constexpr const char* kSettingsFile = "/settings/leaderboard.json";
  // The page's folder of flag pictures, beside index.html.
  static constexpr const char* kFlagsFolder = "flags/";

  WebOnlineServices();
  WebOnlineServices(const WebOnlineServices&) = delete;
  WebOnlineServices& operator=(const WebOnlineServices&) = delete;

  // Gives the world its services (only with settings) and the catalog its flags.
  void Attach(engine::World& world);
  void AddLeaderboardClient(engine::World& world) { placement_.AddLeaderboardClient(world); }

 private:
  LeaderboardPlacement placement_;
  engine::web::FetchHttpClient http_;
  engine::web::WebSigner signer_;
  engine::web::WebDeviceInfo device_;
};

}  // namespace rabbit
