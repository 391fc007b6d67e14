// The game as a program: one world, the game's scenes, the preferences of the user's data
// folder and a backend, stepped frame after frame.
#pragma once

#include "app/app_options.h"

namespace rabbit {

// The process's exit status.
int RunGame(const AppOptions& options);

}  // namespace rabbit
