// What makes the engine this game: the name its user data folder goes by, the phone screen its
// interface is authored for, and its data folder, shared by the app, the tests and the
// benchmarks.
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/frame/world_setup.h"

namespace rabbit {

// The folder under $XDG_DATA_HOME (or ~/.local/share) that holds the player's preferences.
inline constexpr std::string_view kUserFolderName = "rabbit-road";
inline constexpr std::string_view kWindowTitle = "Rabbit Road";
// The portrait phone screen the interface is laid out for, in reference pixels.
inline constexpr engine::Vec2 kReferenceScreen{390, 844};

// The game's data folder as the build found it and its reference screen, with `preferences`
// attached.
engine::WorldSetup GameWorldSetup(engine::Preferences* preferences);

}  // namespace rabbit
