// The online module as the game loads it: one plain C table, for the version the game speaks
// and no other, and the same table on every load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "app/online_module.h"

namespace {

TEST(OnlineModule, GivesItsTableOnlyForTheVersionTheGameSpeaks) {
  void* handle = dlopen(RR_ONLINE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto entry = reinterpret_cast<RrOnlineModuleEntry>(dlsym(handle, RR_ONLINE_MODULE_ENTRY));
  ASSERT_NE(entry, nullptr);
  const RrOnlineModule* module = entry(RR_ONLINE_MODULE_VERSION);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->version, RR_ONLINE_MODULE_VERSION);
  EXPECT_EQ(entry(RR_ONLINE_MODULE_VERSION + 1), nullptr);
  EXPECT_EQ(entry(0), nullptr);
  // A program built against the GET-only table finds none: its calls would not fit this one.
  EXPECT_EQ(entry(1), nullptr);
  // The game's own load finds the same module, loaded once.
  EXPECT_EQ(rabbit::LoadOnlineModule(), module);
  dlclose(handle);
}

}  // namespace
