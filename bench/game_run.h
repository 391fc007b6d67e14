// The "Game" scene as the app runs it, for the frame benchmarks: the shared random generator
// seeded, the game's data folder, the bot swiping along the road, and the level of the first
// road chosen before it is built.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/autoplay.h"
#include "game/game_controller.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"

namespace bench_support {

inline constexpr float kFrame = 1.0f / 60.0f;

// Keeps the game's information lines out of a benchmark's table while it lives; errors still
// go to stderr.
class QuietLog {
 public:
  QuietLog()
      : previous_(engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
          if (level == engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
          }
        })) {}
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
  ~QuietLog() { engine::Log::SetSink(previous_); }

 private:
  engine::Log::Sink previous_;
};

// A backend whose Present is timed, the seconds added up.
class TimedSink : public engine::FrameSink {
 public:
  explicit TimedSink(engine::FrameSink& inner) : inner_(inner) {}
  void Present(engine::World& world) override {
    const auto start = std::chrono::steady_clock::now();
    inner_.Present(world);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double seconds = 0;

 private:
  engine::FrameSink& inner_;
};

class GameRun {
 public:
  // Opens the scene on `sink`. Its controller waits half a second before it builds a road, so a
  // level set after the first frame is the level of the first road.
  GameRun(engine::FrameSink& sink, int level, const engine::ScreenInfo& screen = {},
          std::uint32_t seed = 1) {
    engine::Random::Seed(seed);
    world.screen() = screen;
    world.SetFrameSink(&sink);
    world.assets().SetFolder(RR_DATA_DIR);
    world.spriteCatalog().Load(std::string(RR_DATA_DIR) + "/art/sprites.json");
    world.RegisterScene(rabbit::kGameSceneName, rabbit::BuildGameScene);
    world.LoadScene(rabbit::kGameSceneName);
    Step();
    rabbit::GameController::Instance.With(
        [level](rabbit::GameController& game) { game.SetCurrentLevel(level); });
  }

  // One frame as the app's loop runs it: the input cleared, the backend's events added by
  // `pumpEvents`, then the bot's swipe, then the step.
  template <class PumpEvents>
  void Step(PumpEvents&& pumpEvents) {
    world.input().BeginFrame();
    pumpEvents(world.input());
    bot.Feed(world.input());
    world.Step(kFrame);
  }
  void Step() {
    Step([](engine::Input&) {});
  }

  // The rabbit stands on the road and may hop.
  static bool Playing() {
    const rabbit::PlayerController* player = rabbit::PlayerController::Instance.Get();
    return player && player->CanControl;
  }

  engine::World world;
  rabbit::Autoplay bot;
};

}  // namespace bench_support
