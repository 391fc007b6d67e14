#include "game/run_watch_script.h"

#include "game/game_controller.h"
#include "game/level_loader.h"
#include "game/run_book.h"
#include "map/road_cells.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "scenes/scene_table.h"

namespace rabbit {

namespace {

// Fingers of their own, one per move swiped in the same frame.
constexpr int kFirstFinger = 20;
// Where a recorded swipe starts and how far it goes, in screen pixels: far past any threshold.
constexpr engine::Vec2 kSwipeFrom{195, 420};
constexpr float kSwipeLength = 120;

}  // namespace

void RunWatchScript::Awake() {
  Instance = engine::Ref<RunWatchScript>(this);
}

void RunWatchScript::OnDestroy() {
  // Leaving the watch: the next "Game" is the player's own run again.
  RunBook::Shared().EndWatch();
}

const engine::Input& RunWatchScript::Fingers() {
  // Asked for by the rabbit and by this script, in either order: filled once a frame.
  if (fingersFrame_ == world().clock().frameCount) return fingers_;
  fingersFrame_ = world().clock().frameCount;
  fingers_.BeginFrame();
  const rules::RunRecord* record = RunBook::Shared().watched();
  GameController* game = GameController::Instance.Get();
  if (!record || !game) return fingers_;
  // The controller builds its first road half a second in: a record from a later level starts
  // there.
  if (!levelSet_) {
    levelSet_ = true;
    if (record->firstLevel > 1) game->SetCurrentLevel(record->firstLevel);
  }
  if (game->CurrentLevel() != level_) {
    level_ = game->CurrentLevel();
    next_ = 0;
  }
  const int index = level_ - record->firstLevel;
  if (index < 0 || index >= static_cast<int>(record->levels.size())) return fingers_;
  const std::vector<rules::RecordedMove>& moves =
      record->levels[static_cast<std::size_t>(index)].moves;
  PlayerController* player = PlayerController::Instance.Get();
  if (!player || !player->CanControl) return fingers_;

  // A move is due on the first frame at or after its recorded time since the road was searched.
  const double due = world().clock().time - RunBook::Shared().levelStart();
  int finger = kFirstFinger;
  while (next_ < moves.size() && moves[next_].timeMs <= due * 1000.0 + 1e-6) {
    const engine::Vec3i move =
        ToVec3i(rules::kUnitMoves[static_cast<std::size_t>(moves[next_].direction & 3)]);
    const engine::Vec2 to{kSwipeFrom.x + kSwipeLength * static_cast<float>(move.x),
                          kSwipeFrom.y + kSwipeLength * static_cast<float>(move.y)};
    fingers_.AddTouch({finger, engine::TouchPhase::Began, kSwipeFrom});
    fingers_.AddTouch({finger, engine::TouchPhase::Ended, to});
    ++finger;
    ++next_;
  }
  if (next_ == moves.size() && index + 1 == static_cast<int>(record->levels.size()) &&
      playedOutAt_ < 0) {
    playedOutAt_ = world().clock().time;
  }
  return fingers_;
}

bool RunWatchScript::finished() const {
  const rules::RunRecord* record = RunBook::Shared().watched();
  if (!record || RunBook::Shared().watchEnded()) return true;
  const GameController* game = GameController::Instance.Get();
  if (game && game->CurrentLevel() > record->lastLevel()) return true;
  return playedOutAt_ >= 0 && world().clock().time - playedOutAt_ > kLingerSeconds;
}

void RunWatchScript::Update() {
  Fingers();
  const engine::Input& input = world().input();
  if (input.GetKeyDown(engine::Key::Escape)) {
    GoHome();
    return;
  }
  // A fall takes the game home by itself; a run that ends on a cleared level is shown a moment.
  if (!leaving_ && !RunBook::Shared().watchEnded() && finished()) {
    leaving_ = true;
    StartRoutine(HomeAfterDelay());
  }
}

engine::Routine RunWatchScript::HomeAfterDelay() {
  co_await engine::WaitSeconds{kHomeDelay};
  GoHome();
}

void RunWatchScript::GoHome() {
  if (goneHome_) return;
  goneHome_ = true;
  if (!LevelLoader::LoadScene(kHomeSceneName)) world().LoadScene(kHomeSceneName);
}

}  // namespace rabbit
