// The game in a browser page: the same world and scenes as the desktop app, over the web
// backend, one frame per animation frame. The page passes its address's options as arguments:
// --autoplay, --seed N and --level N (the level of the first road) for tests and figures. The
// leaderboard's settings come from the page's server, which the page fetched before the start.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "app/web/game_probe.h"
#include "app/web/web_online_services.h"
#include "backends/web/back_gesture.h"
#include "backends/web/frame_gate.h"
#include "backends/web/stored_preferences.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_library.h"
#include "game/game_controller.h"
#include "game/run_book.h"
#include "game/run_watch_script.h"
#include "online/ui_back_key_script.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/frame/run_frame.h"
#include "platform/frame/world_setup.h"
#include "platform/log/log.h"
#include "platform/storage/preferences.h"
#include "scenes/scene_table.h"

namespace {

// The program's own files live in memory; the page's storage keeps the preferences file.
constexpr const char* kPreferencesFolder = "/home/web_user/rabbit-road";
constexpr const char* kStorageKey = "rabbit-road/preferences.json";

struct PageOptions {
  bool autoplay = false;
  int level = 0;  // 0: the game's own first level
  bool seeded = false;
  unsigned seed = 0;
};

PageOptions ReadOptions(int argc, char** argv) {
  PageOptions options;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--autoplay") == 0) {
      options.autoplay = true;
    } else if (std::strcmp(argv[i], "--level") == 0 && hasValue) {
      options.level = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      options.seeded = true;
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      engine::Log::Error(std::string("The page's option ") + argv[i] + " is not known; ignored");
    }
  }
  return options;
}

struct WebGame {
  explicit WebGame(const PageOptions& options)
      : storedPreferences(std::string(kPreferencesFolder) + "/preferences.json", kStorageKey),
        backend(storedPreferences),
        level(options.level) {
    if (options.autoplay) {
      // The whole way round, as the desktop's bot plays it.
      bot = [this, autoplay = rabbit::Autoplay()](engine::Input& input) mutable {
        autoplay.Feed(world, input);
      };
    }
  }

  engine::web::StoredPreferences storedPreferences;
  std::unique_ptr<engine::Preferences> preferences;
  // Before the world, which may still hold requests of its services when it goes.
  rabbit::WebOnlineServices online;
  engine::World world;
  engine::web::WebBackend backend;
  engine::FrameInputHook bot;
  engine::web::FrameGate gate;
  int level;
};

WebGame* game = nullptr;

// What Escape would close now: a watched run, or a dialog or the board on the home screen.
bool EscapeClosesSomething() {
  const rabbit::RunWatchScript* watch = rabbit::RunWatchScript::Instance.Get();
  if (watch && !watch->leaving()) return true;
  const rabbit::UIBackKeyScript* keys = rabbit::UIBackKeyScript::Instance.Get();
  return keys && keys->ClosesSomething();
}

EM_BOOL RunAnimationFrame(double timeMs, void*) {
  if (!game->gate.Due(timeMs, game->world.clock().targetFrameRate)) return EM_TRUE;
  const double start = emscripten_get_now();
  engine::RunFrame(game->world, game->backend, game->bot);
  // The controller builds its first road half a second in, so a level set on its first frame
  // is the first road's level.
  if (game->level > 0 && rabbit::GameController::Instance.IsAlive()) {
    rabbit::GameController::Instance.With(
        [level = game->level](rabbit::GameController& controller) {
          controller.SetCurrentLevel(level);
        });
    game->level = 0;
  }
  rr_web_back_closes(EscapeClosesSomething() ? 1 : 0);
  rr_web_report_frame(emscripten_get_now() - start, game->world.clock().time,
                      game->backend.paused() ? 1 : 0, game->backend.scenePicturesPending(),
                      game->backend.picturesPending(), game->backend.drawCalls(),
                      game->backend.keptQuads());
  return EM_TRUE;
}

// Information goes to the console's log, errors to its errors.
void LogToConsole(engine::LogLevel level, std::string_view line) {
  std::FILE* stream = level == engine::LogLevel::Error ? stderr : stdout;
  std::fprintf(stream, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

// The page is being left or frozen: what the player changed must not be lost with it.
extern "C" EMSCRIPTEN_KEEPALIVE void rr_web_page_hidden() {
  if (game) game->backend.KeepPreferences(game->world);
}

// For the page's tests: the pixels of the last frame that its kept layer changed (none, if the
// layer holds what the frame's quads would draw).
extern "C" EMSCRIPTEN_KEEPALIVE int rr_web_pixels_differing_without_layer() {
  return game ? game->backend.PixelsDifferingWithoutLayer() : 0;
}

int main(int argc, char** argv) {
  engine::Log::SetSink(LogToConsole);
  const PageOptions options = ReadOptions(argc, argv);
  if (options.seeded) {
    rabbit::RunBook::Shared().UseFixedSeeds(options.seed);
    engine::Random::Seed(options.seed);
  } else {
    engine::Random::SeedFromOs();
  }
  // Lives as long as the page: the browser keeps calling frames after main returns.
  game = new WebGame(options);
  game->storedPreferences.Restore();
  game->preferences = std::make_unique<engine::Preferences>(kPreferencesFolder);
  if (!game->backend.Init("#canvas")) return 1;
  rabbit::ProbeWorld(game->world);
  engine::SetUpWorld(game->world, game->backend, rabbit::GameWorldSetup(game->preferences.get()));
  game->online.Attach(game->world);
  // The home screen opens first, as on the desktop, and brings the leaderboard client, which
  // then lives for the whole run.
  rabbit::OpenGameScenes(game->world,
                         [](engine::World& built) { game->online.AddLeaderboardClient(built); });
  emscripten_request_animation_frame_loop(RunAnimationFrame, nullptr);
  return 0;
}
