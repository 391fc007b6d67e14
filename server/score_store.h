#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

// One accepted submission, already checked: the fields of a signed score message.
struct Submission {
  std::string gameId;
  int score = 0;
  std::string name;
  std::string region;  // two upper-case letters
  std::string playerId;
};

// One row of a board, as the leaderboard answer shows it.
struct BoardRow {
  std::string playerId;
  std::string name;
  std::string region;
  int score = 0;

  bool operator==(const BoardRow&) const = default;
};

inline constexpr const char* kGlobalBoard = "global";
inline constexpr int kBoardSize = 100;

// Where the best scores live. Every store keeps, per game and player, the best score on the
// global board and on the board of each region the player submitted from, and the player's
// latest name; a lower score changes only the name. Both calls are safe from many threads.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // False when the store could not take the submission (it is then not acknowledged).
  virtual bool Submit(const Submission& submission) = 0;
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
