// The desktop's online services for one run: the HTTP client, the signer and the device facts,
// attached to the world, and the leaderboard client placed as a surviving object when the
// settings allow one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/leaderboard_settings.h"
#include "net/curl_http_client.h"
#include "net/icu_device_info.h"
#include "net/openssl_signer.h"
#include "platform/core/world.h"

namespace rabbit {

class OnlineServices {
 public:
  // `settingsFile` empty: no leaderboard client, silently. Bad settings: one error line each,
  // and the game plays on without a client.
  OnlineServices(engine::World& world, const std::string& dataFolder,
                 const std::string& settingsFile);
  ~OnlineServices();
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;

  // Places the leaderboard client (when there are settings) in the scene being assembled; only
  // the first time, as the client then survives every scene change.
  void AddLeaderboardClient();

 private:
  engine::World& world_;
  std::optional<LeaderboardSettings> settings_;
  bool clientAdded_ = false;
  engine::CurlHttpClient http_;
  engine::OpenSslSigner signer_;
  engine::IcuDeviceInfo device_;
};

}  // namespace rabbit
