// Compiled with the engine's include root only: the game's headers must not be found from here.
#include "game/game_controller.h"
#include "platform/core/world.h"
