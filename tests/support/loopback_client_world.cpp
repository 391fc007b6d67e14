/*
 * Ties a test world to the online module's HTTP client, signer and device facts, then drives it
 * frame by frame against a server answering in real time. The constructor hands the world plain
 * pointers to this object's own members, and the destructor takes them back. AddClient sets up a
 * client, and the Step functions run frames until a condition holds.
 */
#include "support/loopback_client_world.h"

#include <unicode/locid.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "app/online_module.h"
#include "platform/core/game_object.h"

namespace testing_support {

const RrOnlineModule& OnlineModule() {
  const RrOnlineModule* module = rabbit::LoadOnlineModule();
  if (!module) {
    std::fprintf(stderr, "the online module cannot be loaded\n");
    std::abort();
  }
  return *module;
}

engine::LoadedKey LoadDesktopKey(std::string_view xml) {
  return std::move(rabbit::ModuleKeySigner(OnlineModule()).LoadXmlKey(xml).value());
}

rabbit::ModuleHttpOptions LoopbackClientWorld::TestHttpOptions() {
  rabbit::ModuleHttpOptions options;
  options.extraCaFile = TestKeys().caCertificate;
  return options;
}

LoopbackClientWorld::LoopbackClientWorld(const rabbit::ModuleHttpOptions& httpOptions)
    : http(OnlineModule(), httpOptions),
      signer(OnlineModule()),
      device(OnlineModule(), game.dataDir.path()) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en", "GB"), status);
  // Instance is static, so what an earlier test left in it would otherwise reach this one.
  rabbit::NetworkController::Instance.Reset();
  game.world.SetHttpClient(&http);
  game.world.SetKeySigner(&signer);
  game.world.SetDeviceInfo(&device);
}

LoopbackClientWorld::~LoopbackClientWorld() {
  // Members die in reverse order, so device, signer and http go before game; detaching them keeps
  // the world from holding dangling pointers during its own teardown.
  game.world.SetHttpClient(nullptr);
  game.world.SetKeySigner(nullptr);
  game.world.SetDeviceInfo(nullptr);
}

rabbit::NetworkController& LoopbackClientWorld::AddClient(const std::string& uriEndpoint,
                                                          const std::string& countryEndpoint) {
  auto& client =
      game.world.CreateObject("NetworkController").AddComponent<rabbit::NetworkController>();
  client.gameId = kGameId;
  client.uriEndpoint = uriEndpoint;
  client.countryEndpoint = countryEndpoint;
  client.privateKeyXml = TestKeys().signingKeyXml;
  return client;
}

void LoopbackClientWorld::StepUntilStarted() {
  game.Step(2);
}

bool LoopbackClientWorld::StepUntilQuiet(std::chrono::seconds bound) {
  // Both must hold: a routine waiting between two requests has nothing in flight yet isn't
  // finished.
  return StepUntil(
      [this] { return http.InFlight() == 0 && game.world.routines().RunningCount() == 0; }, bound);
}

// done() is tested before the deadline, so a condition already true takes no frame, and one met by
// the last frame counts even if that frame overran `bound`.
bool LoopbackClientWorld::StepUntil(const std::function<bool()>& done, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Real sockets answer in real time; the frames themselves stay fixed 1/60 s steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    game.Step();
  }
  return true;
}

}  // namespace testing_support
