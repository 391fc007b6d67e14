#include "app/game_app.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/frame_pacer.h"
#include "app/game_setup.h"
#include "app/online_services.h"
#include "backends/null/null_backend.h"
#include "backends/sdl/sdl_backend.h"
#include "game/run_book.h"
#include "game/run_watch_script.h"
#include "online/flag_images.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/frame/run_frame.h"
#include "platform/frame/world_setup.h"
#include "platform/log/log.h"
#include "platform/storage/durable_file.h"
#include "platform/storage/preferences.h"
#include "platform/storage/text_file.h"
#include "rules/run_record.h"
#include "scenes/scene_table.h"

namespace rabbit {
namespace {

// A few addresses and a key; a bigger file is no settings file.
constexpr std::size_t kSettingsFileLimit = 1u << 20;

// The run record to watch, read whole; nothing, with a log line, when it is no record.
std::optional<rules::RunRecord> ReadWatchedRun(const std::string& path) {
  std::string problem;
  const std::optional<std::string> bytes =
      engine::ReadTextFile(path, rules::kRunRecordCap + 1, &problem);
  rules::RunRecord record;
  if (!bytes || !rules::DecodeRunRecord(*bytes, record, problem)) {
    engine::Log::Error("Cannot watch the run record '" + path + "': " + problem);
    return std::nullopt;
  }
  return record;
}

// The record of the player's own last run, whole or not at all; a watched run is none of theirs.
bool WriteRunRecord(const std::string& path) {
  std::string problem = "no run of the player's own was played";
  const rules::RunRecord* run = RunBook::Shared().lastRun();
  if (run && engine::WriteFileDurably(path, rules::EncodeRunRecord(*run), problem)) return true;
  engine::Log::Error("Could not write the run record " + path + ": " + problem);
  return false;
}

}  // namespace

int RunGame(const AppOptions& options) {
  // The settings belong to the leaderboard client; a path that cannot be read is a mistake worth
  // stopping for rather than a run that silently never submits.
  if (!options.settingsFile.empty()) {
    std::string problem;
    if (!engine::ReadTextFile(options.settingsFile, kSettingsFileLimit, &problem)) {
      engine::Log::Error("Cannot read the settings file '" + options.settingsFile +
                         "': " + problem);
      return 2;
    }
  }
  // A seed replays the run's roads and its looks alike.
  std::optional<rules::RunRecord> watched;
  if (!options.watchFile.empty()) {
    watched = ReadWatchedRun(options.watchFile);
    if (!watched) return 2;
    RunBook::Shared().Watch(*watched, std::filesystem::path(options.watchFile).filename().string());
  }
  RunBook::Shared().UseFixedSeeds(options.seed);
  if (options.seed) {
    engine::Random::Seed(*options.seed);
  } else {
    engine::Random::SeedFromOs();
  }
  engine::Preferences preferences(options.dataDir.empty()
                                      ? engine::Preferences::DefaultFolder(kUserFolderName)
                                      : options.dataDir);
  // Run numbers are kept beside the device id.
  RunBook::Shared().KeepNumbersIn(preferences.folder());
  OnlineServices online(preferences.folder(), options.settingsFile);
  engine::World world;

  engine::sdl::BackendOptions backendOptions;
  backendOptions.headless = options.headless;
  backendOptions.width = options.width;
  backendOptions.height = options.height;
  backendOptions.pixelScale = options.scale;
  backendOptions.dataFolder = RR_DATA_DIR;
  backendOptions.title = std::string(kWindowTitle);
  backendOptions.pictureCacheFolder = preferences.folder() + "/picture-cache";
  backendOptions.vsync = !options.headless;
  engine::sdl::SdlBackend sdl;
  engine::NullBackend null;
  const bool drawing = sdl.Init(backendOptions);
  engine::Backend* backend = &sdl;
  if (!drawing) {
    if (!options.headless) {
      engine::Log::Error("No window could be opened; try --headless");
      return 1;
    }
    engine::Log::Error("No offscreen renderer; running without pictures");
    backend = &null;
  }
  engine::WorldSetup setup = GameWorldSetup(&preferences);
  engine::SetUpWorld(world, *backend, setup);
  // The home screen opens first: it brings the loader, the leaderboard client and the rest that
  // live for the whole run.
  // A watched run opens straight on its road.
  OpenGameScenes(
      world, [&online](engine::World& built) { online.AddLeaderboardClient(built); },
      watched ? kGameSceneName : kHomeSceneName);

  engine::FrameInputHook bot;
  // A watched run is steered by its record, in the scene; the bot plays only the player's own.
  if (!watched && options.autoplay) {
    bot = [&world, autoplay = Autoplay(options.autoplayFailAt)](engine::Input& input) mutable {
      autoplay.Feed(world, input);
    };
  }
  // A window keeps to the game's frame rate; a headless run goes as fast as it can.
  std::optional<FramePacer> pacer;
  if (drawing && !options.headless)
    pacer.emplace(DisplayRefreshRate(sdl.window()), backendOptions.vsync);
  for (long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    // The leaderboard's libraries and its few hundred flags load once the first frame is on
    // screen: no board can be open before then.
    if (frame == 1) {
      online.StartAfterFirstFrame(world);
      AddFlagSprites(world.spriteCatalog(), RR_FLAGS_DIR);
    }
    if (!engine::RunFrame(world, *backend, bot)) break;
    if (watched) {
      const RunWatchScript* watch = RunWatchScript::Instance.Get();
      if (watch && watch->finished()) break;
    }
    if (pacer) pacer->AfterFrame(world.clock().targetFrameRate);
  }

  int status = 0;
  if (!options.screenshot.empty()) {
    if (!drawing || !sdl.SaveScreenshot(world, options.screenshot)) {
      engine::Log::Error("Could not write the screenshot " + options.screenshot);
      status = 1;
    }
  }
  if (!options.runRecordFile.empty() && !WriteRunRecord(options.runRecordFile)) status = 1;
  world.SetPreferences(nullptr);
  preferences.Flush();
  return status;
}

}  // namespace rabbit
