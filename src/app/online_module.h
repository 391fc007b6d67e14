// The desktop's online services (libcurl, OpenSSL, ICU) live in a module of their own that the
// game loads once its first frame is on screen, and only when it has leaderboard settings: those
// libraries are a third of everything the program would otherwise load before that frame.
#pragma once

#include <cstddef>

#include "platform/device/device_info.h"
#include "platform/net/http_client.h"
#include "platform/net/key_signer.h"

namespace rabbit {

class OnlineModuleServices {
 public:
  virtual ~OnlineModuleServices() = default;
  virtual engine::HttpClient& http() = 0;
  virtual engine::KeySigner& signer() = 0;
  virtual engine::DeviceInfo& device() = 0;
};

// The module keeps its own copy of the engine's log; its lines come back through this, so they
// reach the game's log and whatever captures it.
using OnlineLogLine = void (*)(bool error, const char* text, std::size_t length);

// The module's one entry point, found by this name. `caFile` may be empty.
using OpenOnlineModuleFunction = OnlineModuleServices* (*)(const char* dataFolder,
                                                           const char* caFile,
                                                           OnlineLogLine logLine);
inline constexpr const char* kOpenOnlineModuleName = "RabbitRoadOpenOnlineServices";

}  // namespace rabbit
