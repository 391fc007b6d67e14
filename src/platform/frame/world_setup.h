// Readying a world to run a game: where the game's data is, its sprites, the player's
// preferences, and the backend its frames are shown on. The app, the tests and the benchmarks
// set their worlds up through this one call.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/frame/backend.h"

namespace engine {

class DeviceInfo;
class HttpClient;
class KeySigner;
class Preferences;

struct WorldSetup {
  // The game's data: art/sprites.json, the animations and tween clips under animations/.
  std::string dataFolder;
  // The store the game reads and writes; null keeps nothing between runs.
  Preferences* preferences = nullptr;
  // The platform's online services; null where it has none (the leaderboard then stays away).
  HttpClient* http = nullptr;
  KeySigner* signer = nullptr;
  DeviceInfo* device = nullptr;
  // The phone screen the game is made for: its interface's reference, and the world's screen
  // until a backend reports the real one. Zero leaves both unset.
  Vec2 referenceScreen;
};

// Lays the world's interface out for `reference` (a phone screen in reference pixels) and
// takes it as the world's screen until a backend reports the real one.
void UseReferenceScreen(World& world, Vec2 reference);

// Points the world's assets at the data folder, loads its sprite catalog, attaches the
// preferences and the online services, takes the reference screen and presents the world's frames
// to `backend`.
void SetUpWorld(World& world, Backend& backend, const WorldSetup& setup);

}  // namespace engine
