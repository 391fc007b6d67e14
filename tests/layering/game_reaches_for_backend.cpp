// Compiled with the game's include root only: a backend's headers must not be found from here.
#include "backends/null/null_backend.h"
#include "game/game_controller.h"
