// The desktop's device facts over the online module: an identifier made once and kept apart
// from the preferences, the region from ICU's default locale, and casing by the locale's
// language.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/module_device_info.h"
#include "platform/storage/text_file.h"
#include "support/log_capture.h"
#include "support/loopback_client_world.h"
#include "support/sync_journal.h"
#include "support/temp_dir.h"

namespace {

// The default locale belongs to the whole process and outlasts the test that sets it. A failed
// assertion here returns from this helper but does not stop the calling test.
void SetLocale(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(name), status);
  ASSERT_TRUE(U_SUCCESS(status));
}

TEST(DeviceInfo, TheIdentifierIsMadeOnceAndOutlivesTheDeviceObjectAndThePreferences) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::string first;
  {
    rabbit::ModuleDeviceInfo device(testing_support::OnlineModule(), dir.path() + "/data");
    first = device.UniqueIdentifier();
    EXPECT_TRUE(engine::IsUuidText(first)) << first;
    // UUID text is grouped 8-4-4-4-12, so index 14 is the first character of the third group,
    // which holds the version.
    EXPECT_EQ(first[14], '4');  // a random (version 4) UUID
    EXPECT_EQ(device.UniqueIdentifier(), first);
  }
  std::remove((dir.path() + "/data/preferences.json").c_str());
  // A new object on the same folder has nothing in memory, so the equal id must come from the
  // folder, and not from the preferences just removed.
  rabbit::ModuleDeviceInfo again(testing_support::OnlineModule(), dir.path() + "/data");
  EXPECT_EQ(again.UniqueIdentifier(), first);
  // Another folder gives another id: it belongs to the data folder, not to the machine.
  EXPECT_NE(rabbit::ModuleDeviceInfo(testing_support::OnlineModule(), dir.path() + "/other")
                .UniqueIdentifier(),
            first);
  EXPECT_TRUE(log.lines().empty());
}

// A power cut keeps only what was synced: the id's bytes, its rename and the fresh data folder
// itself must each be synced, the folder that holds a new name after the name is made.
TEST(DeviceInfo, ANewIdentifierIsSyncedWithTheFoldersThatHoldIt) {
  testing_support::TempDir dir;
  // The journal is compared with resolved paths, while the device gets the path as the temporary
  // folder reports it; the two may differ if a link is on the way.
  const std::string root = std::filesystem::canonical(dir.path()).string();
  const std::string data = root + "/data";
  std::vector<std::string> synced;
  {
    testing_support::SyncJournal journal;
    rabbit::ModuleDeviceInfo(testing_support::OnlineModule(), dir.path() + "/data")
        .UniqueIdentifier();
    synced = journal.entries();
  }
  // The file's bytes are synced before the rename, so the final name cannot point at unsaved
  // content after a power cut. Syncing root keeps the new data folder, and the last sync keeps the
  // renamed entry.
  EXPECT_EQ(synced, (std::vector<std::string>{
                        "fsync " + root,
                        "fsync " + data + "/device-id.tmp",
                        "rename " + data + "/device-id.tmp " + data + "/device-id",
                        "fsync " + data,
                    }));
}

TEST(DeviceInfo, ADamagedIdentifierFileIsReplacedWithALogLine) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::ofstream(dir.path() + "/device-id") << "not-an-id\n";
  rabbit::ModuleDeviceInfo device(testing_support::OnlineModule(), dir.path());
  const std::string id = device.UniqueIdentifier();
  EXPECT_TRUE(engine::IsUuidText(id));
  // The new id has replaced the damaged text on disk, with a closing newline that is not part of
  // the id.
  EXPECT_EQ(engine::ReadTextFile(dir.path() + "/device-id"), id + "\n");
  EXPECT_EQ(log.errors(), std::vector<std::string>{"The device id file " + dir.path() +
                                                   "/device-id is damaged; a new id is made"});
}

TEST(DeviceInfo, TheRegionIsTheLocalesTerritoryOrUsLoggedOnce) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  rabbit::ModuleDeviceInfo device(testing_support::OnlineModule(), dir.path());
  struct Case {
    const char* locale;
    const char* region;
  };
  // Lower case and a character set suffix are accepted. 419 is a numeric area code, not a
  // two-letter region, so it falls back to US with a log line; "en" and "C" name no region and
  // fall back silently.
  for (const Case& c : {Case{"de_DE", "DE"}, Case{"en_gb", "GB"}, Case{"pt_BR.UTF-8", "BR"},
                        Case{"es_419", "US"}, Case{"en", "US"}, Case{"C", "US"}}) {
    SCOPED_TRACE(c.locale);
    SetLocale(c.locale);
    EXPECT_EQ(device.Region(), c.region);
  }
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"The locale 'es_419' names no two-letter region; using US"});
}

TEST(DeviceInfo, CasingFollowsTheLocalesLanguage) {
  // The folder need not exist, since casing does not use the stored identifier.
  rabbit::ModuleDeviceInfo device(testing_support::OnlineModule(), "/nonexistent");
  SetLocale("en_GB");
  EXPECT_EQ(device.ToLower("GB"), "gb");
  EXPECT_EQ(device.ToLower("ÄÖÜ Ω"), "äöü ω");
  // Casing can change the length: one ß becomes two letters.
  EXPECT_EQ(device.ToUpper("straße"), "STRASSE");
  EXPECT_EQ(device.ToLower("I"), "i");
  SetLocale("tr_TR");
  EXPECT_EQ(device.ToLower("I"), "ı");
  EXPECT_EQ(device.ToUpper("i"), "İ");
  // Puts English back so that later tests in this process do not run with Turkish casing.
  SetLocale("en_GB");
}

}  // namespace
