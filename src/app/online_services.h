// The desktop's online services for one run: the HTTP client, the signer and the device facts
// over the online module, loaded and handed to the world once the first frame is shown, and the
// leaderboard client placed as a surviving object when the settings allow one.
#pragma once

#include <memory>
#include <string>

#include "app/leaderboard_placement.h"
#include "platform/core/world.h"

namespace rabbit {

class OnlineServices {
 public:
  // `settingsFile` empty: no leaderboard client, silently. Bad settings: one error line each,
  // and the game plays on without a client. Outlives the world it serves.
  OnlineServices(std::string dataFolder, const std::string& settingsFile);
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;
  ~OnlineServices();

  // Places the leaderboard client (when there are settings) in the scene being assembled; only
  // the first time, as the client then survives every scene change.
  void AddLeaderboardClient(engine::World& world) { placement_.AddLeaderboardClient(world); }
  // Called after the first frame is presented: loads the module (only when there are settings)
  // and gives its services to the world. The client's first use of them comes a frame later.
  // A module that cannot be loaded logs one line; the game plays on without the leaderboard.
  void StartAfterFirstFrame(engine::World& world);

 private:
  std::string dataFolder_;
  LeaderboardPlacement placement_;
  bool started_ = false;
  struct Adapters;
  std::unique_ptr<Adapters> adapters_;
};

}  // namespace rabbit
