// What a test process asks the disk to keep: while a SyncJournal is open, every fsync and
// rename made anywhere in the process is written down in order, each with the path it named
// (for fsync, the path of the open file or folder). A power cut keeps only what was synced, so
// this is how a test sees that a rename is made durable by syncing its folder afterwards.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class SyncJournal {
 public:
  SyncJournal();
  ~SyncJournal();
  SyncJournal(const SyncJournal&) = delete;
  SyncJournal& operator=(const SyncJournal&) = delete;

  // "fsync PATH" and "rename FROM TO", paths made canonical.
  std::vector<std::string> entries() const;
};

}  // namespace testing_support
