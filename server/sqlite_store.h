#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_settings.h"
#include "connection_pool.h"
#include "score_store.h"

namespace board {

class SqliteConnection;

// The embedded store: one database file in write-ahead-log mode. One connection writes (SQLite
// takes one writer at a time anyway); a few more read, so board reads never wait for a commit.
// Submissions that arrive while a commit is under way wait and go together in the next one,
// so one sync to disk serves many players and every acknowledged score is on disk.
class SqliteStore final : public ScoreStore {
 public:
  static std::unique_ptr<SqliteStore> Open(const SqliteSettings& settings, std::string& error);
  ~SqliteStore() override;

  StoreAnswer Submit(const Submission& submission) override;
  bool LatestRun(const std::string& gameId, const std::string& playerId,
                 std::optional<KeptRun>& run) override;
  bool BestRun(const std::string& gameId, const std::string& playerId,
               std::optional<std::string>& record) override;
  bool Top(const std::string& gameId, const std::string& board, int limit,
           std::vector<BoardRow>& rows) override;
  // One count for every board, moved by each committed batch: this process is the file's one
  // writer, so it knows of every change without asking the database.
  std::optional<std::uint64_t> BoardVersion(const std::string& gameId,
                                            const std::string& board) override;

 private:
  SqliteStore();

  struct Pending;
  void CommitLoop();
  // The batch in one transaction, with each submission's answer; false when it did not land.
  bool Write(const std::vector<Pending*>& batch, std::vector<StoreAnswer>& answers);
  bool SaveScore(const Submission& submission);
  bool SaveRun(const Submission& submission);

  std::unique_ptr<SqliteConnection> writer_;  // used by the commit thread alone
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::condition_variable committed_;
  std::vector<Pending*> queue_;
  bool closing_ = false;
  std::atomic<std::uint64_t> committedBatches_ = 0;
  std::thread committer_;
  ConnectionPool<SqliteConnection> readers_;
};

}  // namespace board
