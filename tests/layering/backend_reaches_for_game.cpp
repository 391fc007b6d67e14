// Compiled with the SDL backend's include root only: the game's headers must not be found.
#include "backends/sdl/backend_options.h"
#include "game/game_controller.h"
