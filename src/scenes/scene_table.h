// The game's scenes in one table: the name the game moves between them by, the builder that
// assembles each, and the music the scene loader switches to on the way in.
#pragma once

#include <string_view>

#include "platform/core/world.h"

namespace rabbit {

inline constexpr const char* kHomeSceneName = "Home";
inline constexpr const char* kStorySceneName = "Story";
inline constexpr const char* kGameSceneName = "Game";

// "Game" fades the music out, even when it is already silent.
enum class SceneMusic { Home, Story, FadeOut };

struct SceneEntry {
  const char* name;
  void (*build)(engine::World& world);
  SceneMusic music;
};

// The scene of that name, or null.
const SceneEntry* FindScene(std::string_view name);

// Registers every scene with the world and loads `first`: "Home", which brings the objects
// that live for the whole run, unless a tool opens another. `alsoInHome` is built into every
// "Home" after the scene itself: the platform's leaderboard client.
void OpenGameScenes(engine::World& world, engine::SceneBuilder alsoInHome = {},
                    std::string_view first = kHomeSceneName);

}  // namespace rabbit
