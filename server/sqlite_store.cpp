/*
 * Stores scores, names and replayed runs in one SQLite file, with many callers sharing each
 * commit. Submit queues a pointer to its own Pending and sleeps; CommitLoop, on its own thread,
 * takes the whole queue, lets Write put it in one transaction on the writer connection, raises
 * committedBatches_ and then hands out the answers. The read calls borrow a reader connection and
 * see only committed data. queueMutex_ guards the queue, closing_ and the Pending results, while
 * the connections are opened without SQLite's own locking and must each serve one thread at a
 * time.
 */
#include "sqlite_store.h"

#include <sqlite3.h>

#include "service_log.h"

namespace board {

namespace {

// Run on each connection as it opens, so it must change nothing when the tables are there. The
// index scores_by_rank has the order kTop asks for, so the best rows can be read without a sort.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players("
    "  game TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL,"
    "  PRIMARY KEY(game, player_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS scores("
    "  game TEXT NOT NULL, board TEXT NOT NULL, player_id TEXT NOT NULL,"
    "  score INTEGER NOT NULL, region TEXT NOT NULL,"
    "  PRIMARY KEY(game, board, player_id)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(game, board, score DESC, player_id DESC);"
    "CREATE TABLE IF NOT EXISTS runs("
    "  game TEXT NOT NULL, player_id TEXT NOT NULL, run_number INTEGER NOT NULL,"
    "  next_level INTEGER NOT NULL, ended INTEGER NOT NULL, record BLOB NOT NULL,"
    "  PRIMARY KEY(game, player_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS best_runs("
    "  game TEXT NOT NULL, player_id TEXT NOT NULL, record BLOB NOT NULL,"
    "  PRIMARY KEY(game, player_id)) WITHOUT ROWID;";

constexpr const char* kSaveName =
    "INSERT INTO players(game, player_id, name) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(game, player_id) DO UPDATE SET name = excluded.name";

// Only a higher score moves the row; the region follows the score that set it.
constexpr const char* kSaveScore =
    "INSERT INTO scores(game, board, player_id, score, region) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(game, board, player_id) DO UPDATE SET score = excluded.score, "
    "region = excluded.region WHERE excluded.score > scores.score";

constexpr const char* kReadRun =
    "SELECT run_number, next_level, ended, record FROM runs WHERE game = ?1 AND player_id = ?2";

// What the commit checks a verified run against: the kept run's numbers, never its record.
constexpr const char* kReadRunState =
    "SELECT run_number, next_level, ended FROM runs WHERE game = ?1 AND player_id = ?2";

constexpr const char* kSaveRun =
    "INSERT OR REPLACE INTO runs(game, player_id, run_number, next_level, ended, record) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6)";

constexpr const char* kReadBestRun =
    "SELECT record FROM best_runs WHERE game = ?1 AND player_id = ?2";

constexpr const char* kSaveBestRun =
    "INSERT OR REPLACE INTO best_runs(game, player_id, record) VALUES(?1, ?2, ?3)";

constexpr const char* kDropBestRun = "DELETE FROM best_runs WHERE game = ?1 AND player_id = ?2";

// The join drops a score whose player has no name row; SaveScore writes the name first, in the
// same transaction. On equal scores player "b" comes before "a".
constexpr const char* kTop =
    "SELECT s.player_id, p.name, s.region, s.score FROM scores AS s "
    "JOIN players AS p ON p.game = s.game AND p.player_id = s.player_id "
    "WHERE s.game = ?1 AND s.board = ?2 ORDER BY s.score DESC, s.player_id DESC LIMIT ?3";

// SQLITE_STATIC means SQLite keeps the pointer and copies nothing, so the text must stay alive and
// unchanged until the statement has run and its bindings are cleared.
void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void BindBlob(sqlite3_stmt* statement, int index, const std::string& bytes) {
  sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

std::string ColumnBlob(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

}  // namespace

// One database connection and the statements it runs, prepared once.
class SqliteConnection {
 public:
  ~SqliteConnection() {
    // Statements go before the connection, since sqlite3_close refuses to close while one is left.
    // Both calls accept null, so a connection whose Open stopped halfway is released the same way.
    for (sqlite3_stmt* statement :
         {saveName, saveScore, readRun, readRunState, saveRun, readBestRun, saveBestRun,
          dropBestRun, top, begin, commit, rollback}) {
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
  }

  bool Open(const std::string& path, const char* pragmas, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      return Fail("cannot open the database '" + path + "'", error);
    }
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      return Fail("cannot prepare the database '" + path + "'", error);
    }
    return Prepare(kSaveName, saveName, error) && Prepare(kSaveScore, saveScore, error) &&
           Prepare(kReadRun, readRun, error) && Prepare(kReadRunState, readRunState, error) &&
           Prepare(kSaveRun, saveRun, error) && Prepare(kReadBestRun, readBestRun, error) &&
           Prepare(kSaveBestRun, saveBestRun, error) && Prepare(kDropBestRun, dropBestRun, error) &&
           Prepare(kTop, top, error) && Prepare("BEGIN IMMEDIATE", begin, error) &&
           Prepare("COMMIT", commit, error) && Prepare("ROLLBACK", rollback, error);
  }

  // Runs a statement that gives no rows, then makes it ready for its next use.
  bool Run(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE;
  }

  // The device's kept run, read with `statement` (readRun, or readRunState for all but the
  // record) bound to its game and player; false on a fault.
  bool ReadRun(sqlite3_stmt* statement, const std::string& gameId, const std::string& playerId,
               std::optional<KeptRun>& run) {
    Bind(statement, 1, gameId);
    Bind(statement, 2, playerId);
    const int result = sqlite3_step(statement);
    run.reset();
    if (result == SQLITE_ROW) {
      // Columns are copied out before the reset, which makes their pointers invalid. The record is
      // read only for readRun, as readRunState has no column 3.
      run = KeptRun{static_cast<std::uint64_t>(sqlite3_column_int64(statement, 0)),
                    sqlite3_column_int(statement, 1), sqlite3_column_int(statement, 2) != 0,
                    statement == readRun ? ColumnBlob(statement, 3) : std::string()};
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_ROW || result == SQLITE_DONE;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* saveName = nullptr;
  sqlite3_stmt* saveScore = nullptr;
  sqlite3_stmt* readRun = nullptr;
  sqlite3_stmt* readRunState = nullptr;
  sqlite3_stmt* saveRun = nullptr;
  sqlite3_stmt* readBestRun = nullptr;
  sqlite3_stmt* saveBestRun = nullptr;
  sqlite3_stmt* dropBestRun = nullptr;
  sqlite3_stmt* top = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

 private:
  bool Prepare(const char* sql, sqlite3_stmt*& statement, std::string& error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
        SQLITE_OK) {
      return true;
    }
    return Fail("cannot prepare a statement", error);
  }

  bool Fail(const std::string& what, std::string& error) {
    error = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return false;
  }
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const SqliteSettings& settings, std::string& error) {
  const std::string pragmas =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=" + settings.synchronous +
      "; PRAGMA foreign_keys=OFF;";
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->writer_ = std::make_unique<SqliteConnection>();
  // The writer comes first: it creates the tables and sets the log mode, which stays with the
  // file, while a query_only connection could not create them.
  if (!store->writer_->Open(settings.path, pragmas.c_str(), error)) return nullptr;
  for (int i = 0; i < settings.readers; ++i) {
    auto reader = std::make_unique<SqliteConnection>();
    if (!reader->Open(settings.path, "PRAGMA query_only=ON;", error)) return nullptr;
    store->readers_.Add(std::move(reader));
  }
  // Started last, when the connections it relies on stand; a failed return above leaves no thread
  // to join. The raw pointer stays good when the unique_ptr is handed on.
  store->committer_ = std::thread([raw = store.get()] { raw->CommitLoop(); });
  return store;
}

// Lives on the stack of the Submit call that waits for it. The commit thread may touch it only
// until it sets done and releases queueMutex_, for then Submit may return.
struct SqliteStore::Pending {
  const Submission& submission;
  bool done = false;
  StoreAnswer answer = StoreAnswer::kFault;
};

SqliteStore::SqliteStore() = default;

SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(queueMutex_);
    closing_ = true;
  }
  queued_.notify_one();
  if (committer_.joinable()) committer_.join();
}

StoreAnswer SqliteStore::Submit(const Submission& submission) {
  Pending pending{submission};
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&pending);
  queued_.notify_one();
  committed_.wait(lock, [&] { return pending.done; });
  return pending.answer;
}

void SqliteStore::CommitLoop() {
  std::vector<Pending*> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // An empty queue here means closing_ is set, so whatever was queued before the end is
      // committed first.
      if (queue_.empty()) return;
      // The batch is empty here, so the swap empties the queue. Write then runs without the lock:
      // if 30 submissions arrive during one commit, they share the next.
      batch.swap(queue_);
    }
    std::vector<StoreAnswer> answers;
    // Write may have filled in some answers before it failed; none of them holds then, so each
    // submission in the batch gets kFault.
    if (!Write(batch, answers)) answers.assign(batch.size(), StoreAnswer::kFault);
    // Before anyone hears back, so a read after the acknowledgement never gets an older answer.
    committedBatches_.fetch_add(1, std::memory_order_release);
    {
      std::lock_guard lock(queueMutex_);
      for (size_t i = 0; i < batch.size(); ++i)
        batch[i]->done = true, batch[i]->answer = answers[i];
    }
    committed_.notify_all();
    // The pointers may dangle by now and must not go back into queue_ with the next swap.
    batch.clear();
  }
}

// One transaction for the whole batch: it lands whole or not at all, and a batch that does not
// land is acknowledged to nobody. A submission whose run conflicts with the kept one changes
// nothing; the others in the batch see the runs of those before them.
bool SqliteStore::Write(const std::vector<Pending*>& batch, std::vector<StoreAnswer>& answers) {
  SqliteConnection& db = *writer_;
  // BEGIN IMMEDIATE takes the write lock up front, so no other writer can change the runs read
  // below before the commit. When it fails there is nothing to roll back.
  if (!db.Run(db.begin)) return false;
  bool saved = true;
  for (const Pending* pending : batch) {
    const Submission& submission = pending->submission;
    RunChange change = RunChange::kKeep;
    if (submission.verified) {
      std::optional<KeptRun> kept;
      // Read on the writing connection, which sees its own uncommitted rows: after a run stored
      // with next level 5, a continuation from level 5 passes in the same batch.
      saved = saved && db.ReadRun(db.readRunState, submission.gameId, submission.playerId, kept);
      change = ChangeOfRun(kept, *submission.verified);
    }
    answers.push_back(change == RunChange::kConflict ? StoreAnswer::kConflict
                                                     : StoreAnswer::kStored);
    // A conflict skips only its own submission, while a fault leaves saved false and stops all
    // further writes of the batch.
    if (!saved || change == RunChange::kConflict) continue;
    // kKeep still saves the name and score: it stands for a submission without a run as well as
    // for a late copy.
    saved = SaveScore(submission) && (change != RunChange::kReplace || SaveRun(submission));
  }
  if (saved && db.Run(db.commit)) return true;
  LogLine("not stored",
          std::to_string(batch.size()) + " submissions were not stored: " + sqlite3_errmsg(db.db));
  // A transaction left open would make the next BEGIN fail. The result is ignored, as SQLite may
  // have rolled back by itself.
  db.Run(db.rollback);
  return false;
}

// The name, the score on the global and the region board, and, when the global best rose, the
// record behind it (or none, for a score without one).
bool SqliteStore::SaveScore(const Submission& submission) {
  SqliteConnection& db = *writer_;
  Bind(db.saveName, 1, submission.gameId);
  Bind(db.saveName, 2, submission.playerId);
  Bind(db.saveName, 3, submission.name);
  if (!db.Run(db.saveName)) return false;
  bool globalRose = false;
  // Region codes are two letters, so none can be "global". Each board judges the score alone: 900
  // from NO and then 700 from SE leave 900 on the global board and put 700 on SE's.
  for (const std::string& board : {std::string(kGlobalBoard), submission.region}) {
    Bind(db.saveScore, 1, submission.gameId);
    Bind(db.saveScore, 2, board);
    Bind(db.saveScore, 3, submission.playerId);
    sqlite3_bind_int(db.saveScore, 4, submission.score);
    Bind(db.saveScore, 5, submission.region);
    if (!db.Run(db.saveScore)) return false;
    // An upsert stopped by its WHERE changes no row and gives 0, so an equal or lower score keeps
    // the old record. The count must be read before the next statement runs.
    if (board == kGlobalBoard) globalRose = sqlite3_changes(db.db) > 0;
  }
  if (!globalRose) return true;
  sqlite3_stmt* best = submission.verified ? db.saveBestRun : db.dropBestRun;
  Bind(best, 1, submission.gameId);
  Bind(best, 2, submission.playerId);
  if (submission.verified) BindBlob(best, 3, submission.verified->run.record);
  return db.Run(best);
}

bool SqliteStore::SaveRun(const Submission& submission) {
  SqliteConnection& db = *writer_;
  const KeptRun& run = submission.verified->run;
  Bind(db.saveRun, 1, submission.gameId);
  Bind(db.saveRun, 2, submission.playerId);
  // SQLite's integers are signed: a number of 2^63 or more is stored negative, and the cast in
  // ReadRun brings it back. Run numbers are therefore compared in C++ and not in SQL.
  sqlite3_bind_int64(db.saveRun, 3, static_cast<sqlite3_int64>(run.runNumber));
  sqlite3_bind_int(db.saveRun, 4, run.nextLevel);
  sqlite3_bind_int(db.saveRun, 5, run.ended ? 1 : 0);
  BindBlob(db.saveRun, 6, run.record);
  return db.Run(db.saveRun);
}

bool SqliteStore::LatestRun(const std::string& gameId, const std::string& playerId,
                            std::optional<KeptRun>& run) {
  auto db = readers_.Borrow();
  return db->ReadRun(db->readRun, gameId, playerId, run);
}

bool SqliteStore::BestRun(const std::string& gameId, const std::string& playerId,
                          std::optional<std::string>& record) {
  auto db = readers_.Borrow();
  sqlite3_stmt* read = db->readBestRun;
  Bind(read, 1, gameId);
  Bind(read, 2, playerId);
  const int result = sqlite3_step(read);
  record.reset();
  if (result == SQLITE_ROW) record = ColumnBlob(read, 0);
  // Ends the read; left open, it would pin an old snapshot and keep the log from being reused.
  sqlite3_reset(read);
  sqlite3_clear_bindings(read);
  return result == SQLITE_ROW || result == SQLITE_DONE;
}

bool SqliteStore::Top(const std::string& gameId, const std::string& board, int limit,
                      std::vector<BoardRow>& rows) {
  rows.clear();
  auto db = readers_.Borrow();
  sqlite3_stmt* top = db->top;
  Bind(top, 1, gameId);
  Bind(top, 2, board);
  sqlite3_bind_int(top, 3, limit);
  // A fault partway leaves the rows read so far in the list, so only a true answer means it is
  // complete.
  int result;
  while ((result = sqlite3_step(top)) == SQLITE_ROW) {
    rows.push_back(
        {ColumnText(top, 0), ColumnText(top, 1), ColumnText(top, 2), sqlite3_column_int(top, 3)});
  }
  sqlite3_reset(top);
  sqlite3_clear_bindings(top);
  return result == SQLITE_DONE;
}

// The caller must read the version before Top: the other way round, a commit in between would tag
// rows of version 7 as 8, and they would be given out until 9.
std::optional<std::uint64_t> SqliteStore::BoardVersion(const std::string&, const std::string&) {
  return committedBatches_.load(std::memory_order_acquire);
}

}  // namespace board
