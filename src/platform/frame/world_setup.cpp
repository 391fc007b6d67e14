#include "platform/frame/world_setup.h"

namespace engine {

void SetUpWorld(World& world, Backend& backend, const WorldSetup& setup) {
  world.assets().SetFolder(setup.dataFolder);
  world.spriteCatalog().Load(setup.dataFolder + "/art/sprites.json");
  world.SetPreferences(setup.preferences);
  world.SetFrameSink(&backend);
}

}  // namespace engine
