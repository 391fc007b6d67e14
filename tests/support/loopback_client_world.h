// A test world with the desktop's real online services attached, as the game attaches them: the
// program's HTTP client, signer and device facts over the online module (libcurl trusting the
// test CA, the OpenSSL signer, ICU's locale, the device id in the test's data folder), and a
// leaderboard client pointed at a loopback server.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "app/module_device_info.h"
#include "app/module_http_client.h"
#include "app/module_key_signer.h"
#include "online/network_controller.h"
#include "support/loopback_https_server.h"
#include "support/test_world.h"

namespace testing_support {

// The online module as the game loads it; the test fails when it cannot be loaded.
const RrOnlineModule& OnlineModule();
// The desktop's key from its XML form, through the module, in at once.
engine::LoadedKey LoadDesktopKey(std::string_view xml);

class LoopbackClientWorld {
 public:
  // The region every client test reports: ICU's default locale is set to en_GB.
  static constexpr const char* kRegion = "GB";
  static constexpr const char* kGameId = "rabbitroad";

  // libcurl trusting the test CA, with the client's own limits otherwise.
  static rabbit::ModuleHttpOptions TestHttpOptions();

  explicit LoopbackClientWorld(const rabbit::ModuleHttpOptions& httpOptions = TestHttpOptions());
  ~LoopbackClientWorld();

  // A client object in the world with the test settings; it starts on the next frame.
  rabbit::NetworkController& AddClient(const std::string& uriEndpoint,
                                       const std::string& countryEndpoint);
  // Steps frames until the client's key is loaded or found unusable.
  void StepUntilStarted();
  // Steps until no request is in flight and no routine waits, sleeping a little between
  // frames: the answers come from a real server over real sockets. False if that took longer
  // than a generous bound.
  bool StepUntilQuiet(std::chrono::seconds bound = std::chrono::seconds(30));
  // Steps, sleeping a little between frames, until `done()` holds; false after `bound`.
  bool StepUntil(const std::function<bool()>& done,
                 std::chrono::seconds bound = std::chrono::seconds(30));

  TestWorld game;
  rabbit::ModuleHttpClient http;
  rabbit::ModuleKeySigner signer;
  rabbit::ModuleDeviceInfo device;
};

}  // namespace testing_support
