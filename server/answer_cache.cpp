/*
 * Keeps one written answer per board under a mutex, handed out as a shared pointer so that an
 * answer in use outlives its replacement.
 */
#include "answer_cache.h"

namespace board {

std::shared_ptr<const std::string> AnswerCache::Find(const std::string& board,
                                                     std::uint64_t version) const {
  std::lock_guard lock(mutex_);
  const auto entry = entries_.find(board);
  if (entry == entries_.end() || entry->second.version != version) return nullptr;
  return entry->second.answer;
}

void AnswerCache::Keep(const std::string& board, std::uint64_t version,
                       std::shared_ptr<const std::string> answer) {
  std::lock_guard lock(mutex_);
  Entry& entry = entries_[board];
  // A slow reader may finish after a faster one: an answer read at version 4 is dropped once
  // version 5 is kept.
  if (entry.answer && entry.version > version) return;
  entry = {version, std::move(answer)};
}

}  // namespace board
