// Readying a world to run a game: where the game's data is, its sprites, the player's
// preferences, and the backend its frames are shown on. The app, the tests and the benchmarks
// set their worlds up through this one call.
#pragma once

#include <string>

#include "platform/core/world.h"
#include "platform/frame/backend.h"

namespace engine {

class Preferences;

struct WorldSetup {
  // The game's data: art/sprites.json, the animations and tween clips under animations/.
  std::string dataFolder;
  // The store the game reads and writes; null keeps nothing between runs.
  Preferences* preferences = nullptr;
};

// Points the world's assets at the data folder, loads its sprite catalog, attaches the
// preferences and presents the world's frames to `backend`.
void SetUpWorld(World& world, Backend& backend, const WorldSetup& setup);

}  // namespace engine
