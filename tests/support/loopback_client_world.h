// A test world with the desktop's real online services attached (libcurl trusting the test CA,
// the OpenSSL signer, ICU device facts in the test's data folder) and a leaderboard client
// pointed at a loopback server.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "net/curl_http_client.h"
#include "net/icu_device_info.h"
#include "net/openssl_signer.h"
#include "online/network_controller.h"
#include "support/loopback_https_server.h"
#include "support/test_world.h"

namespace testing_support {

class LoopbackClientWorld {
 public:
  // The region every client test reports: ICU's default locale is set to en_GB.
  static constexpr const char* kRegion = "GB";
  static constexpr const char* kGameId = "rabbitroad";

  // libcurl trusting the test CA, with the client's own limits otherwise.
  static engine::CurlHttpOptions TestHttpOptions();

  explicit LoopbackClientWorld(engine::CurlHttpOptions httpOptions = TestHttpOptions());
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
  engine::CurlHttpClient http;
  engine::OpenSslSigner signer;
  engine::IcuDeviceInfo device;
};

}  // namespace testing_support
