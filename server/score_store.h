#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

// Where a device's latest accepted run stands: what a later submission of the same run
// continues. Roads are rebuilt from the run seed and the level alone, so the next level is all a
// replay of the rest needs.
struct KeptRun {
  std::uint64_t runNumber = 0;
  int nextLevel = 1;   // the first level the run has not cleared yet
  bool ended = false;  // the run fell: nothing continues it
  std::string record;  // the whole run so far, from level 1, encoded

  bool operator==(const KeptRun&) const = default;
};

// The replayed run behind a verified score.
struct VerifiedRun {
  KeptRun run;         // the run as it stands once this submission is stored
  int firstLevel = 1;  // of the record submitted: above 1, it continues the kept run there
};

// One accepted submission, already checked: the fields of a signed score message.
struct Submission {
  std::string gameId;
  int score = 0;
  std::string name;
  std::string region;  // two upper-case letters
  std::string playerId;
  // None for a score taken without a record, where the settings allow that.
  std::optional<VerifiedRun> verified;
};

enum class StoreAnswer {
  kStored,
  // A verified run that the kept one rules out: an older run number than the device's last,
  // or a continuation of a run the store does not hold at that level. Nothing was changed.
  kConflict,
  kFault,  // the store could not take it or cannot confirm it; it is not acknowledged
};

// One row of a board, as the leaderboard answer shows it.
struct BoardRow {
  std::string playerId;
  std::string name;
  std::string region;
  int score = 0;

  bool operator==(const BoardRow&) const = default;
};

// What a verified submission does to the device's kept run: conflicts with it, leaves it (a late
// copy of a shorter record of the same run), or replaces it.
enum class RunChange { kConflict, kKeep, kReplace };
RunChange ChangeOfRun(const std::optional<KeptRun>& kept, const VerifiedRun& incoming);

inline constexpr const char* kGlobalBoard = "global";
inline constexpr int kBoardSize = 100;

// Where the best scores live. Every store keeps, per game and player, the best score on the
// global board and on the board of each region the player submitted from, and the player's
// latest name; a lower score changes only the name. With a verified run the store keeps, in the
// same commit as the score, the device's latest run (for the next submission of that run) and
// the whole record of the player's best global score: a score and its record never disagree,
// and a global best set without a record drops the record of the one before. All calls are safe
// from many threads.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // A verified run is taken when its run number is the device's last or above, and a
  // continuation only when it starts at the kept run's next level; otherwise kConflict.
  virtual StoreAnswer Submit(const Submission& submission) = 0;
  // The device's latest accepted run; false on a store fault, true with nothing when none.
  virtual bool LatestRun(const std::string& gameId, const std::string& playerId,
                         std::optional<KeptRun>& run) = 0;
  // The record of the player's best global score; false on a store fault, true with nothing
  // when none is kept.
  virtual bool BestRun(const std::string& gameId, const std::string& playerId,
                       std::optional<std::string>& record) = 0;
  // The best rows of one board ("global" or a region code), highest score first; ties by
  // player id, highest first, so both stores answer in the same order. False on a store fault.
  virtual bool Top(const std::string& gameId, const std::string& board, int limit,
                   std::vector<BoardRow>& rows) = 0;
  // A number that moves whenever a submission lands on a board of the game, and moves before
  // that submission is acknowledged: an answer read after the board stood at a version may be
  // given again while the board still stands there. Nothing when the store cannot tell (a fault,
  // or a game no submission has touched yet); the board is then read afresh.
  virtual std::optional<std::uint64_t> BoardVersion(const std::string& gameId,
                                                    const std::string& board) = 0;
};

}  // namespace board
