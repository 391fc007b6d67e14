// The pictures the drawn-frame benchmarks time, saved as PNGs, so a change to how frames are
// drawn can be checked pixel by pixel against the frames drawn before it:
//
//   scene_shots FOLDER [SCALE]
//
// At SCALE device pixels per point (default 1), headless on the software renderer, it writes
//   game_fFRAME.png  the "Game" scene with its first road at level 10 (shared random seed 1),
//                    the bot walking it: frames while the road is laid, the camera gliding, the
//                    tiles sinking and the rabbit hopping;
//   home_fFRAME.png  the "Home" scene of a player with a best of 180, while the pile of carrots
//                    falls and settles;
//   home_rest.png    the same once every carrot is asleep, and home_rest_later.png a second
//                    later;
//   shown/NAME.png   for each of those, the window's own pixels as the frame left them: the
//                    parts of a frame that stayed as they were are not drawn again there, so
//                    these show that what stayed is what a whole frame would draw.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "backends/sdl/sdl_backend.h"
#include "game_run.h"
#include "platform/core/random.h"
#include "platform/frame/run_frame.h"
#include "platform/storage/preferences.h"
#include "scenes/scene_table.h"
#include "support/headless_phone.h"

namespace {

constexpr int kGameShots[] = {30, 120, 200, 290, 300, 320, 360, 420, 480, 560};
constexpr int kHomeShots[] = {2, 30, 90};

// The frame drawn again as a screenshot, and the window's own pixels as the frame left them
// (shown/NAME), which only the parts that changed were drawn into.
bool Save(engine::sdl::SdlBackend& sdl, engine::World& world, const std::string& folder,
          const std::string& name) {
  const std::string path = folder + "/" + name;
  if (!sdl.SaveScreenshot(world, path)) {
    std::fprintf(stderr, "scene_shots: cannot write %s\n", path.c_str());
    return false;
  }
  const std::string shownPath = folder + "/shown/" + name;
  SDL_Surface* shown = SDL_GetWindowSurface(sdl.window());
  if (!shown || IMG_SavePNG(shown, shownPath.c_str()) != 0) {
    std::fprintf(stderr, "scene_shots: cannot write %s: %s\n", shownPath.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

bool ShootGame(engine::sdl::SdlBackend& sdl, const std::string& folder) {
  bench_support::GameRun run(sdl, 10);
  int frame = 1;
  for (const int shot : kGameShots) {
    while (frame < shot) {
      run.Step();
      ++frame;
    }
    if (!Save(sdl, run.world, folder, "game_f" + std::to_string(shot) + ".png")) return false;
  }
  return true;
}

bool ShootHome(engine::sdl::SdlBackend& sdl, const std::string& folder) {
  char scratch[] = "/tmp/rabbit-road-scene-shots-XXXXXX";
  if (!mkdtemp(scratch)) return false;
  const std::string preferencesFolder = scratch;
  bool ok = true;
  {
    engine::Preferences preferences(preferencesFolder);
    preferences.SetInt("best", 180);
    engine::Random::Seed(1);
    engine::World world;
    engine::SetUpWorld(world, sdl, rabbit::GameWorldSetup(&preferences));
    rabbit::OpenGameScenes(world);
    int frame = 0;
    const auto step = [&] {
      engine::RunFrame(world, sdl);
      ++frame;
    };
    for (const int shot : kHomeShots) {
      while (frame < shot) step();
      ok = ok && Save(sdl, world, folder, "home_f" + std::to_string(shot) + ".png");
    }
    while (frame < 60 * 60 && world.physics().AwakeBodyCount() > 0) step();
    if (world.physics().AwakeBodyCount() > 0) {
      std::fprintf(stderr, "scene_shots: the pile never came to rest\n");
      ok = false;
    }
    ok = ok && Save(sdl, world, folder, "home_rest.png");
    for (int i = 0; i < 60; ++i) step();
    ok = ok && Save(sdl, world, folder, "home_rest_later.png");
    world.SetPreferences(nullptr);
  }
  std::remove((preferencesFolder + "/preferences.json").c_str());
  std::remove(preferencesFolder.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: scene_shots FOLDER [SCALE]\n");
    return 2;
  }
  const std::string folder = argv[1];
  mkdir((folder + "/shown").c_str(), 0755);
  const float scale = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 1.0f;
  if (scale <= 0) {
    std::fprintf(stderr, "scene_shots: SCALE must be positive\n");
    return 2;
  }
  const bench_support::QuietLog quiet;
  engine::sdl::SdlBackend sdl;
  if (!sdl.Init(testing_support::HeadlessPhoneOptions(scale))) return 1;
  return ShootGame(sdl, folder) && ShootHome(sdl, folder) ? 0 : 1;
}
