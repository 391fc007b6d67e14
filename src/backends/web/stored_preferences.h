// The preferences file kept in the page's localStorage: the program's files vanish with the tab,
// so the file is copied in before the store reads it and copied out whenever it has been
// written, before the next frame.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

namespace engine::web {

class StoredPreferences {
 public:
  StoredPreferences(std::string path, std::string storageKey)
      : path_(std::move(path)), storageKey_(std::move(storageKey)) {}

  // Writes the stored copy to the file (making its folder); nothing when none is stored.
  void Restore();
  // Stores the file when it has changed since the last look; cheap when it has not. After the
  // page's storage refused it (full, most likely), the next try waits a pause that doubles with
  // each refusal, from a second up to a minute.
  void Persist();
  // The same without waiting out a pause: the page is going away.
  void PersistBeforeLeaving();

 private:
  // What a write changes: the store renames a fresh file over the old one.
  struct Stamp {
    ino_t inode = 0;
    std::time_t modified = 0;
    off_t size = -1;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  Stamp Look() const;
  void Store(const Stamp& now);

  std::string path_;
  std::string storageKey_;
  Stamp stored_;
  double retryPauseMs_ = 0;
  double retryAtMs_ = 0;
};

}  // namespace engine::web
