// The desktop's online services (libcurl, OpenSSL, ICU) live in a module of their own that the
// game loads once its first frame is on screen, and only when it has leaderboard settings: those
// libraries are a third of everything the program would otherwise load before that frame. The
// module speaks plain C (net/online_module_api.h) and holds none of the engine; the engine's
// HTTP client, signer and device facts over it are the program's own (module_*.h).
#pragma once

#include <cstddef>
#include <string>

#include "net/online_module_api.h"

namespace rabbit {

// The module's table, loaded on the first call and kept for the process: curl and OpenSSL keep
// state of their own that an unload would strand. Null, with one error line, when the module
// cannot be loaded or speaks another version; later calls give the same answer silently.
const RrOnlineModule* LoadOnlineModule();

// The sink that collects what the module gives into the std::string its context points to.
inline void AppendModuleText(void* context, const char* text, std::size_t length) {
  static_cast<std::string*>(context)->append(text, length);
}

}  // namespace rabbit
