// The "Game" scene as the app runs it, for the frame benchmarks: the shared random generator
// seeded, the game's data folder, the bot swiping along the road, and the level of the first
// road chosen before it is built. And the "Home" scene of a player with a best of 180, the
// full pile of rescued carrots.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "game/game_controller.h"
#include "game/run_book.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/frame/backend.h"
#include "platform/frame/run_frame.h"
#include "platform/frame/world_setup.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"
#include "player/player_controller.h"
#include "scenes/game_scene.h"
#include "scenes/scene_table.h"

namespace bench_support {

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

// A backend whose Present is timed, the seconds added up; the rest of the contract is the
// inner backend's.
class TimedBackend : public engine::Backend {
 public:
  explicit TimedBackend(engine::Backend& inner) : inner_(inner) {}
  bool PumpEvents(engine::World& world) override { return inner_.PumpEvents(world); }
  float FrameSeconds() override { return inner_.FrameSeconds(); }
  void SyncAudio(engine::AudioMixer& mixer) override { inner_.SyncAudio(mixer); }
  void Present(engine::World& world) override {
    const auto start = std::chrono::steady_clock::now();
    inner_.Present(world);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double seconds = 0;

 private:
  engine::Backend& inner_;
};

class GameRun {
 public:
  // Opens the scene on `backend`. Its controller waits half a second before it builds a road,
  // so a level set after the first frame is the level of the first road.
  GameRun(engine::Backend& backend, int level, std::uint32_t seed = 1) : backend_(backend) {
    engine::Random::Seed(seed);
    rabbit::RunBook::Shared().UseFixedSeeds(seed);
    engine::SetUpWorld(world, backend, rabbit::GameWorldSetup(nullptr));
    rabbit::OpenGameScenes(world, {}, rabbit::kGameSceneName);
    Step();
    rabbit::GameController::Instance.With(
        [level](rabbit::GameController& game) { game.SetCurrentLevel(level); });
  }

  // One frame as the app's loop runs it, the bot swiping.
  void Step() { engine::RunFrame(world, backend_, feedBot_); }

  // The rabbit stands on the road and may hop.
  static bool Playing() {
    const rabbit::PlayerController* player = rabbit::PlayerController::Instance.Get();
    return player && player->CanControl;
  }

  engine::World world;

 private:
  engine::Backend& backend_;
  rabbit::Autoplay bot_;
  const engine::FrameInputHook feedBot_ = [this](engine::Input& input) { bot_.Feed(input); };
};

// The preferences live in a folder of their own, removed with the run.
class HomeRun {
 public:
  explicit HomeRun(engine::Backend& backend) : backend_(backend) {
    char folder[] = "/tmp/rabbit-road-home-run-XXXXXX";
    folder_ = mkdtemp(folder) ? folder : "/tmp";
    preferences_ = std::make_unique<engine::Preferences>(folder_);
    preferences_->SetInt("best", 180);
    engine::Random::Seed(1);
    engine::SetUpWorld(world, backend_, rabbit::GameWorldSetup(preferences_.get()));
    rabbit::OpenGameScenes(world);
    Step();
  }
  HomeRun(const HomeRun&) = delete;
  HomeRun& operator=(const HomeRun&) = delete;
  ~HomeRun() {
    world.SetPreferences(nullptr);
    preferences_.reset();
    std::remove((folder_ + "/preferences.json").c_str());
    std::remove(folder_.c_str());
  }

  void Step() { engine::RunFrame(world, backend_); }
  std::size_t Awake() { return world.physics().AwakeBodyCount(); }
  // Steps until every carrot sleeps, at most a minute of game time; false if they never do. In
  // a window a frame stands for the real time it took, so a count of frames would not do.
  bool SettlePile() {
    const double until = world.clock().time + 60;
    for (int frame = 0; frame < 1'000'000 && world.clock().time < until && Awake() > 0; ++frame) {
      Step();
    }
    return Awake() == 0;
  }

  engine::World world;

 private:
  engine::Backend& backend_;
  std::string folder_;
  std::unique_ptr<engine::Preferences> preferences_;
};

}  // namespace bench_support
