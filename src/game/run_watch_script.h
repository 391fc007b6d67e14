// A watched run in the "Game" scene: a run record played back, from a leaderboard row or from
// --watch. The run's own roads come from the record's seed (the run book); each recorded move is
// swiped on the frame its time since the level's road was searched comes round, into fingers of
// the watch's own, which the rabbit follows instead of the player's. So the rabbit hops as it
// hopped and the game writes the lines it wrote. Escape, the back key or the home button leaves
// for "Home", and so does a run that has been played out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"
#include "platform/time/routine.h"

namespace rabbit {

class RunWatchScript : public engine::Component {
 public:
  static inline engine::Ref<RunWatchScript> Instance;

  // Seconds the watch goes on after a record that ends neither with a fall nor a cleared level.
  static constexpr double kLingerSeconds = 5.0;
  // Seconds the last picture of a played-out run stays before the way home.
  static constexpr float kHomeDelay = 2.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // This frame's swipes of the record: what the rabbit takes for input while the watch runs.
  const engine::Input& Fingers();
  // The record has been played out: the run fell, or its last level was cleared, or its last
  // moves were made a while ago.
  bool finished() const;
  // To "Home", through the scene loader when there is one.
  void GoHome();
  // On the way home: the watch is over.
  bool leaving() const { return goneHome_; }

 private:
  engine::Routine HomeAfterDelay();

  engine::Input fingers_;
  std::uint64_t fingersFrame_ = 0;
  bool levelSet_ = false;
  int level_ = 0;
  std::size_t next_ = 0;  // the next move of level_ to swipe
  double playedOutAt_ = -1;
  bool leaving_ = false;
  bool goneHome_ = false;
};

}  // namespace rabbit
