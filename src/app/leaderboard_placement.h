// The leaderboard client of one run, as the desktop app and the browser page both place it: its
// settings read once at start, and the client put in the first scene when they allow one.
#pragma once

#include <optional>
#include <string>

#include "app/leaderboard_settings.h"
#include "platform/core/world.h"

namespace rabbit {

class LeaderboardPlacement {
 public:
  // `settingsFile` empty: no leaderboard client, silently. Bad settings: one error line each,
  // and the game plays on without a client. `pageOrigin` as ReadLeaderboardSettings takes it.
  explicit LeaderboardPlacement(const std::string& settingsFile,
                                const std::string& pageOrigin = {});

  const std::optional<LeaderboardSettings>& settings() const { return settings_; }
  // Places the leaderboard client (when there are settings) in the scene being assembled; only
  // the first time, as the client then survives every scene change.
  void AddLeaderboardClient(engine::World& world);

 private:
  std::optional<LeaderboardSettings> settings_;
  bool clientAdded_ = false;
};

}  // namespace rabbit
