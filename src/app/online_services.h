// The desktop's online services for one run: the HTTP client, the signer and the device facts,
// handed to the world at set-up, and the leaderboard client placed as a surviving object when
// the settings allow one.
#pragma once

#include <optional>
#include <string>

#include "app/leaderboard_settings.h"
#include "net/curl_http_client.h"
#include "net/icu_device_info.h"
#include "net/openssl_signer.h"
#include "platform/core/world.h"
#include "platform/frame/world_setup.h"

namespace rabbit {

class OnlineServices {
 public:
  // `settingsFile` empty: no leaderboard client, silently. Bad settings: one error line each,
  // and the game plays on without a client. Outlives the world it serves.
  OnlineServices(const std::string& dataFolder, const std::string& settingsFile);
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;

  void AttachTo(engine::WorldSetup& setup);
  // Places the leaderboard client (when there are settings) in the scene being assembled; only
  // the first time, as the client then survives every scene change.
  void AddLeaderboardClient(engine::World& world);

 private:
  std::optional<LeaderboardSettings> settings_;
  bool clientAdded_ = false;
  engine::CurlHttpClient http_;
  engine::OpenSslSigner signer_;
  engine::IcuDeviceInfo device_;
};

}  // namespace rabbit
