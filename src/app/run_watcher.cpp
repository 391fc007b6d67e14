#include "app/run_watcher.h"

#include "game/game_controller.h"
#include "game/run_book.h"
#include "map/road_cells.h"
#include "platform/core/world.h"
#include "player/player_controller.h"

namespace rabbit {

namespace {

// Fingers of their own, one per move swiped in the same frame.
constexpr int kFirstFinger = 20;

}  // namespace

void RunWatcher::Feed(const engine::World& world, engine::Input& input) {
  GameController* game = GameController::Instance.Get();
  if (!game) return;
  // The controller builds its first road half a second in: a record from a later level starts
  // there.
  if (!levelSet_) {
    levelSet_ = true;
    if (record_.firstLevel > 1) game->SetCurrentLevel(record_.firstLevel);
  }
  if (game->CurrentLevel() != level_) {
    level_ = game->CurrentLevel();
    next_ = 0;
  }
  const int index = level_ - record_.firstLevel;
  if (index < 0 || index >= static_cast<int>(record_.levels.size())) return;
  const std::vector<rules::RecordedMove>& moves =
      record_.levels[static_cast<std::size_t>(index)].moves;
  PlayerController* player = PlayerController::Instance.Get();
  if (!player || !player->CanControl) return;

  // The coming frame's time since the road was searched: a move is due on the first frame at
  // or after its recorded time.
  const double due = world.clock().time + world.clock().deltaTime - RunBook::Shared().levelStart();
  int finger = kFirstFinger;
  while (next_ < moves.size() && moves[next_].timeMs <= due * 1000.0 + 1e-6) {
    const engine::Vec3i move =
        ToVec3i(rules::kUnitMoves[static_cast<std::size_t>(moves[next_].direction & 3)]);
    const engine::Vec2 from{195, 420};
    const engine::Vec2 to{from.x + 120.0f * static_cast<float>(move.x),
                          from.y + 120.0f * static_cast<float>(move.y)};
    input.AddTouch({finger, engine::TouchPhase::Began, from});
    input.AddTouch({finger, engine::TouchPhase::Ended, to});
    ++finger;
    ++next_;
  }
  if (next_ == moves.size() && index + 1 == static_cast<int>(record_.levels.size()) &&
      playedOutAt_ < 0) {
    playedOutAt_ = world.clock().time;
  }
}

bool RunWatcher::finished(const engine::World& world) const {
  if (RunBook::Shared().watchEnded()) return true;
  const GameController* game = GameController::Instance.Get();
  if (game && game->CurrentLevel() > record_.lastLevel()) return true;
  return playedOutAt_ >= 0 && world.clock().time - playedOutAt_ > kLingerSeconds;
}

}  // namespace rabbit
