/*
 * Opens the shared library, looks up its entry function and asks that for a table of the wanted
 * version; a failure at any step is logged and gives null.
 */
#include "app/online_module.h"

#include <dlfcn.h>

#include <string>

#include "platform/log/log.h"

namespace rabbit {

namespace {
const RrOnlineModule* OpenModule() {
  // RTLD_NOW resolves the library's functions here, so a missing one fails this call and not a
  // later one during play. RTLD_LOCAL keeps its symbols from libraries loaded afterwards.
  void* handle = dlopen(RR_ONLINE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    engine::Log::Error(std::string("OnlineServices: cannot load ") + RR_ONLINE_MODULE + " (" +
                       dlerror() + "); playing without the leaderboard");
    return nullptr;
  }
  auto entry = reinterpret_cast<RrOnlineModuleEntry>(dlsym(handle, RR_ONLINE_MODULE_ENTRY));
  if (!entry) {
    engine::Log::Error(std::string("OnlineServices: ") + RR_ONLINE_MODULE + " has no " +
                       RR_ONLINE_MODULE_ENTRY + "; playing without the leaderboard");
    return nullptr;
  }
  const RrOnlineModule* module = entry(RR_ONLINE_MODULE_VERSION);
  if (!module || module->version != RR_ONLINE_MODULE_VERSION) {
    engine::Log::Error(std::string("OnlineServices: ") + RR_ONLINE_MODULE +
                       " does not speak version " + std::to_string(RR_ONLINE_MODULE_VERSION) +
                       "; playing without the leaderboard");
    return nullptr;
  }
  return module;
}
}  // namespace

const RrOnlineModule* LoadOnlineModule() {
  // A function-local static is initialised once, even when two threads make the first call
  // together.
  static const RrOnlineModule* const module = OpenModule();
  return module;
}

}  // namespace rabbit
