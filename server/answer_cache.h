#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

// The leaderboard answers already written, one per board, each with the store's version of the
// board it was read at: while the version stands, the same bytes go out again without asking
// the store for rows or writing JSON. At most one entry per board ("global" and the regions).
class AnswerCache {
 public:
  // The answer kept for the board at exactly this version, or null.
  std::shared_ptr<const std::string> Find(const std::string& board, std::uint64_t version) const;
  // Keeps an answer read at a version, unless one read at a later version is kept already.
  void Keep(const std::string& board, std::uint64_t version,
            std::shared_ptr<const std::string> answer);

 private:
  struct Entry {
    std::uint64_t version = 0;
    std::shared_ptr<const std::string> answer;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace board
