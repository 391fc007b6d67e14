/*
 * Keeps the table of scenes and registers them with the world. Lookup and registration both walk
 * the same table, so a new entry reaches both.
 */
#include "scenes/scene_table.h"

#include <utility>

#include "scenes/game_scene.h"
#include "scenes/home_scene.h"
#include "scenes/story_scene.h"

namespace rabbit {
namespace {

constexpr SceneEntry kScenes[] = {
    {kHomeSceneName, BuildHomeScene, SceneMusic::Home},
    {kStorySceneName, BuildStoryScene, SceneMusic::Story},
    {kGameSceneName, BuildGameScene, SceneMusic::FadeOut},
};

}  // namespace

const SceneEntry* FindScene(std::string_view name) {
  for (const SceneEntry& scene : kScenes) {
    if (name == scene.name) return &scene;
  }
  return nullptr;
}

void OpenGameScenes(engine::World& world, engine::SceneBuilder alsoInHome, std::string_view first) {
  for (const SceneEntry& scene : kScenes) {
    // This compares pointers, not text. It holds because the table's entry uses the same constant;
    // a separate "Home" literal might not match.
    if (scene.name == kHomeSceneName && alsoInHome) {
      world.RegisterScene(scene.name, [build = scene.build, alsoInHome](engine::World& built) {
        build(built);
        alsoInHome(built);
      });
    } else {
      world.RegisterScene(scene.name, scene.build);
    }
  }
  // Every scene is registered before the first is loaded.
  world.LoadScene(first);
}

}  // namespace rabbit
