/*
 * Keeps the total and the per-address counts under one mutex, so testing both caps and counting is
 * one step; each successful Admit needs exactly one Release.
 */
#include "connection_caps.h"

namespace board {

bool ConnectionCaps::Admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (open_ >= total_) return false;
  int& fromAddress = byAddress_[address];
  if (fromAddress >= perAddress_) return false;
  ++fromAddress;
  ++open_;
  return true;
}

void ConnectionCaps::Release(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto entry = byAddress_.find(address);
  if (entry == byAddress_.end()) return;
  --open_;
  // Dropping entries at zero keeps departed addresses from piling up.
  if (--entry->second == 0) byAddress_.erase(entry);
}

int ConnectionCaps::open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace board
