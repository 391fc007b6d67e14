/*
 * Readies a world before its first frame; the services and the backend are kept as raw pointers,
 * so they must outlive the world's use of them.
 */
#include "platform/frame/world_setup.h"

namespace engine {

void UseReferenceScreen(World& world, Vec2 reference) {
  world.SetCanvasReference(reference);
  world.screen() = {static_cast<int>(reference.x),
                    static_cast<int>(reference.y),
                    {0, 0, reference.x, reference.y}};
}

void SetUpWorld(World& world, Backend& backend, const WorldSetup& setup) {
  world.assets().SetFolder(setup.dataFolder);
  world.spriteCatalog().Load(setup.dataFolder + "/art/sprites.json");
  world.SetPreferences(setup.preferences);
  world.SetHttpClient(setup.http);
  world.SetKeySigner(setup.signer);
  world.SetDeviceInfo(setup.device);
  world.SetPictureLoads(backend.pictureLoads());
  // Both sides must be positive: 390 by 0 changes neither the canvas reference nor the screen.
  if (setup.referenceScreen.x > 0 && setup.referenceScreen.y > 0) {
    UseReferenceScreen(world, setup.referenceScreen);
  }
  world.SetFrameSink(&backend);
}

}  // namespace engine
