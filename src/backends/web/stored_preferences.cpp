/*
 * Mirrors one file to a key in the browser's storage. Restore writes the stored text to the file
 * and remembers the file's stamp; Persist then compares stamps and copies the file out when they
 * differ. The remembered stamp advances only after a successful store, so a refused one stays due.
 */
#include "backends/web/stored_preferences.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backends/web/web_library.h"
#include "platform/log/log.h"

namespace engine::web {
namespace {

constexpr double kFirstRetryMs = 1000;
constexpr double kLongestRetryMs = 60000;

// For "/a/b/c" this makes "/a" and "/a/b": the search starts past the leading slash, and the last
// part is the file itself. A folder that already exists just makes mkdir fail, which is ignored.
void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

bool WriteWhole(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may fail to be written as late as the close, so its result counts too; fclose
  // comes first so that a short write still closes the file.
  return std::fclose(file) == 0 && written;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  text.clear();
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace

StoredPreferences::Stamp StoredPreferences::Look() const {
  struct stat status {};
  // A missing file gives the default stamp, whose size of -1 tells Persist there is nothing to
  // store.
  if (stat(path_.c_str(), &status) != 0) return {};
  return {status.st_ino, status.st_mtime, status.st_size};
}

void StoredPreferences::Restore() {
  MakeFolders(path_);
  const std::unique_ptr<char, decltype(&std::free)> stored(rr_web_storage_get(storageKey_.c_str()),
                                                           &std::free);
  if (stored && !WriteWhole(path_, stored.get())) {
    Log::Error("StoredPreferences: cannot copy the saved preferences to " + path_);
  }
  // Taken after the copy, so that the file just written does not count as a change.
  stored_ = Look();
}

void StoredPreferences::Persist() {
  const Stamp now = Look();
  if (now == stored_ || now.size < 0 || emscripten_get_now() < retryAtMs_) return;
  Store(now);
}

void StoredPreferences::PersistBeforeLeaving() {
  const Stamp now = Look();
  if (now == stored_ || now.size < 0) return;
  Store(now);
}

void StoredPreferences::Store(const Stamp& now) {
  std::string text;
  if (!ReadWhole(path_, text)) {
    Log::Error("StoredPreferences: cannot read " + path_ + " to keep it");
    return;
  }
  if (rr_web_storage_set(storageKey_.c_str(), text.c_str())) {
    stored_ = now;
    retryPauseMs_ = 0;
    retryAtMs_ = 0;
    return;
  }
  // Unchanged stamp: a later frame tries again, once the pause is over.
  retryPauseMs_ = std::min(retryPauseMs_ == 0 ? kFirstRetryMs : retryPauseMs_ * 2, kLongestRetryMs);
  retryAtMs_ = emscripten_get_now() + retryPauseMs_;
}

}  // namespace engine::web
