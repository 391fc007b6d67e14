// Plays a run record back in the "Game" scene (--watch): the run's own roads, and each recorded
// move swiped on the frame its time since the level's road was searched comes round, so the
// rabbit hops as it hopped and the game writes the lines it wrote.
#pragma once

#include <cstddef>

#include "platform/input/input.h"
#include "rules/run_record.h"

namespace engine {
class World;
}

namespace rabbit {

class RunWatcher {
 public:
  // Seconds the watch goes on after a record that ends neither with a fall nor a cleared level.
  static constexpr double kLingerSeconds = 5.0;

  explicit RunWatcher(const rules::RunRecord& record) : record_(record) {}

  // Adds this frame's swipes, if any, to `input`.
  void Feed(const engine::World& world, engine::Input& input);
  // The record has been played out.
  bool finished(const engine::World& world) const;

 private:
  const rules::RunRecord& record_;
  bool levelSet_ = false;
  int level_ = 0;
  std::size_t next_ = 0;  // the next move of level_ to swipe
  double playedOutAt_ = -1;
};

}  // namespace rabbit
