/*
 * Tallies frames and elapsed time in Update, while a routine started in Start turns the tally into
 * a rate on the label at each interval and clears it.
 */
#include "widgets/fps_counter.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/ui/ui_text.h"

namespace rabbit {

void FPSCounter::Awake() {
  if (instance.IsAlive() && instance.Get() != this) {
    // Destroys the whole object, label included, and returns before the instance is replaced.
    world().Destroy(gameObject());
    return;
  }
  instance = engine::Ref<FPSCounter>(this);
  world().DontDestroyOnLoad(gameObject());
}

void FPSCounter::Start() {
  if (!fpsText.IsAlive()) {
    engine::Log::Error("FPSCounter: Text component reference is missing!");
    SetEnabled(false);
    return;
  }
  framesCount = 0;
  framesTime = 0;
  StartRoutine(UpdateFPS());
}

void FPSCounter::Update() {
  framesCount += 1;
  // Unscaled time keeps the rate true when game time is slowed or paused.
  framesTime += world().clock().unscaledDeltaTime;
}

engine::Routine FPSCounter::UpdateFPS() {
  for (;;) {
    co_await engine::WaitRealtime{updateInterval};
    // Avoids dividing by zero; the old text then stays. For example, 30 frames in 0.5 s show 60.
    if (framesTime > 0) {
      // lrint rounds in the default mode: a value exactly halfway goes to the even side.
      const long rate = std::lrint(framesCount / framesTime);
      fpsText.With([rate](engine::UIText& text) { text.SetText("FPS: " + std::to_string(rate)); });
    }
    framesCount = 0;
    framesTime = 0;
  }
}

}  // namespace rabbit
